"""Words that have a fitting picture in the colour emoji font, keyed by the lower-case English text."""

EMOJI = {
    # Fruit and food.
    "apple": "🍎", "banana": "🍌", "orange": "🍊", "pear": "🍐", "grape": "🍇", "grapes": "🍇",
    "peach": "🍑", "watermelon": "🍉", "strawberry": "🍓", "lemon": "🍋", "cherry": "🍒",
    "pineapple": "🍍", "mango": "🥭", "tomato": "🍅", "potato": "🥔", "carrot": "🥕",
    "onion": "🧅", "corn": "🌽", "egg": "🥚", "eggs": "🥚", "bread": "🍞", "cake": "🎂",
    "rice": "🍚", "noodles": "🍜", "soup": "🍲", "fish": "🐟", "chicken": "🐔", "beef": "🥩",
    "milk": "🥛", "water": "💧", "juice": "🧃", "tea": "🍵", "coffee": "☕", "ice cream": "🍦",
    "hot dog": "🌭", "hamburger": "🍔", "pizza": "🍕", "sandwich": "🥪", "cookie": "🍪",
    "candy": "🍬", "salad": "🥗", "vegetables": "🥦", "green beans": "🫘", "fries": "🍟",
    "chocolate": "🍫", "dumplings": "🥟", "pie": "🥧", "honey": "🍯", "sweet": "🍬",
    # Animals.
    "cat": "🐱", "dog": "🐶", "bird": "🐦", "duck": "🦆", "pig": "🐷", "cow": "🐮",
    "horse": "🐴", "sheep": "🐑", "goat": "🐐", "hen": "🐔", "rabbit": "🐰", "mouse": "🐭",
    "monkey": "🐵", "panda": "🐼", "tiger": "🐯", "lion": "🦁", "elephant": "🐘", "bear": "🐻",
    "zebra": "🦓", "giraffe": "🦒", "fox": "🦊", "wolf": "🐺", "frog": "🐸", "snake": "🐍",
    "ant": "🐜", "bee": "🐝", "butterfly": "🦋", "kangaroo": "🦘", "deer": "🦌", "squirrel": "🐿️",
    "owl": "🦉", "turtle": "🐢", "whale": "🐋", "dolphin": "🐬", "animal": "🐾", "animals": "🐾",
    "parrot": "🦜", "penguin": "🐧", "camel": "🐫", "hippo": "🦛", "spider": "🕷️",
    # School and things.
    "book": "📖", "books": "📚", "pen": "🖊️", "pencil": "✏️", "ruler": "📏", "crayon": "🖍️",
    "bag": "🎒", "schoolbag": "🎒", "school bag": "🎒", "eraser": "🧽", "pencil box": "✏️",
    "notebook": "📓", "school": "🏫", "classroom": "🏫", "teacher": "🧑‍🏫", "student": "🧑‍🎓",
    "computer": "💻", "phone": "📱", "clock": "🕰️", "watch": "⌚", "picture": "🖼️", "map": "🗺️",
    "key": "🔑", "light": "💡", "door": "🚪", "window": "🪟", "chair": "🪑",
    "bed": "🛏️", "sofa": "🛋️", "box": "📦", "gift": "🎁", "ball": "⚽",
    "doll": "🪆", "kite": "🪁", "balloon": "🎈", "toy": "🧸", "robot": "🤖", "teddy bear": "🧸",
    "umbrella": "☂️", "letter": "✉️", "card": "🃏", "music": "🎵", "song": "🎵", "piano": "🎹",
    "guitar": "🎸", "violin": "🎻", "drum": "🥁", "camera": "📷", "tv": "📺", "TV": "📺",
    "photo": "📷", "library": "📚", "art": "🎨",
   
    # Clothes.
    "shirt": "👔", "t-shirt": "👕", "dress": "👗", "skirt": "👗", "coat": "🧥", "jacket": "🧥",
    "hat": "👒", "cap": "🧢", "shoe": "👟", "shoes": "👟", "socks": "🧦", "sock": "🧦",
    "pants": "👖", "jeans": "👖", "shorts": "🩳", "glasses": "👓", "gloves": "🧤", "scarf": "🧣",
    "sweater": "🧶", "boots": "👢", "sunglasses": "🕶️", "clothes": "👚",
    # Family and people.
    "mother": "👩", "mum": "👩", "mom": "👩", "father": "👨", "dad": "👨", "grandmother": "👵",
    "grandma": "👵", "grandfather": "👴", "grandpa": "👴", "brother": "👦", "sister": "👧",
    "baby": "👶", "boy": "👦", "girl": "👧", "man": "👨", "woman": "👩", "family": "👪",
    "friend": "🧑‍🤝‍🧑", "friends": "🧑‍🤝‍🧑", "doctor": "🧑‍⚕️", "nurse": "🧑‍⚕️",
    "farmer": "🧑‍🌾", "cook": "🧑‍🍳", "police": "👮", "policeman": "👮",
    "worker": "👷", "scientist": "🧑‍🔬", "pilot": "🧑‍✈️", "singer": "🎤", "dancer": "💃",
    "postman": "📮", "king": "🤴", "queen": "👸", "people": "👫",
    # Body.
    "eye": "👁️", "eyes": "👀", "ear": "👂", "nose": "👃", "mouth": "👄",
    "hand": "✋", "arm": "💪", "leg": "🦵", "foot": "🦶",
    "tooth": "🦷", "teeth": "🦷",
    # Places and transport.
    "home": "🏠", "house": "🏠", "room": "🚪", "kitchen": "🍳", "bathroom": "🛁",
    "bedroom": "🛏️", "living room": "🛋️", "garden": "🌷", "park": "🏞️", "zoo": "🦁",
    "farm": "🚜", "hospital": "🏥", "cinema": "🎬", "shop": "🏪", "supermarket": "🛒",
    "bookstore": "📚", "post office": "🏤", "restaurant": "🍽️", "museum": "🏛️", "city": "🏙️",
    "bank": "🏦", "hotel": "🏨", "street": "🛣️", "road": "🛣️", "bridge": "🌉",
    "bus": "🚌", "car": "🚗", "bike": "🚲", "bicycle": "🚲", "train": "🚆", "plane": "✈️",
    "ship": "🚢", "boat": "⛵", "taxi": "🚕", "subway": "🚇", "truck": "🚚", "ticket": "🎫",
    "traffic lights": "🚦", "traffic light": "🚦",
    # Nature and weather.
    "sun": "☀️", "moon": "🌙", "star": "⭐", "cloud": "☁️", "rain": "🌧️",
    "rainy": "🌧️", "snow": "❄️", "snowy": "❄️", "wind": "🌬️", "windy": "🌬️", "sunny": "☀️",
    "cloudy": "☁️", "hot": "🥵", "cold": "🥶", "warm": "🌤️", "cool": "😎", "tree": "🌳",
    "flower": "🌸", "flowers": "🌸", "grass": "🌱", "leaf": "🍃", "river": "🏞️",
    "lake": "🏞️", "mountain": "⛰️", "sea": "🌊", "beach": "🏖️", "forest": "🌲",
    "rainbow": "🌈", "fire": "🔥", "plant": "🪴", "seed": "🌱", "earth": "🌍",
    "spring": "🌷", "summer": "🌞", "autumn": "🍂", "fall": "🍂", "winter": "⛄",
    "weather": "🌦️",
    # Colours and shapes.
    "red": "🔴", "blue": "🔵", "green": "🟢", "yellow": "🟡",
    "purple": "🟣", "brown": "🟤", "black": "⚫", "white": "⚪", "pink": "🌸",
    # Sports and activities.
    "football": "⚽", "soccer": "⚽", "basketball": "🏀", "ping-pong": "🏓", "table tennis": "🏓",
    "tennis": "🎾", "swim": "🏊", "swimming": "🏊", "run": "🏃", "running": "🏃",
    "jump": "🤸", "skate": "⛸️", "skating": "⛸️", "ski": "⛷️", "dance": "💃", "dancing": "💃",
    "sing": "🎤", "singing": "🎤", "read": "📖", "reading": "📖", "draw": "🎨",
    "drawing": "🎨", "paint": "🎨", "cooking": "🍳", "fishing": "🎣", "sleep": "😴",
    "play": "🎲", "climb": "🧗", "ride": "🚴", "write": "✍️", "walk": "🚶", "fly": "🕊️",
    "clean": "🧹", "wash": "🧼", "shopping": "🛍️", "hiking": "🥾",
    "camping": "🏕️", "picnic": "🧺", "party": "🎉", "birthday": "🎂", "holiday": "🏖️",
    # Feelings and greetings.
    "hello": "👋", "hi": "👋", "goodbye": "👋", "bye": "👋", "happy": "😄", "sad": "😢",
    "angry": "😠", "tired": "😪", "hungry": "😋", "thirsty": "🥤", "afraid": "😨",
    "scared": "😨", "sick": "🤒", "ill": "🤒", "worried": "😟", "excited": "🤩",
    "thank you": "🙏", "thanks": "🙏", "sorry": "😔", "ok": "👌", "love": "❤️", "smile": "😊",
    "good": "👍", "great": "👍", "fine": "🙂", "funny": "😂", "kind": "🤗", "strong": "💪",
    "big": "🐘", "small": "🐜",
    "old": "👴", "young": "👶", "new": "🆕", "fast": "🐆", "slow": "🐢",
    # Time.
    "morning": "🌅", "afternoon": "🌇", "evening": "🌆", "night": "🌃", "day": "🌞",
    "time": "⏰", "breakfast": "🍳", "lunch": "🍱", "dinner": "🍽️",
    "week": "📅", "weekend": "🛋️", "calendar": "📅", "today": "📅", "year": "📆",
    # Numbers.
    "one": "1️⃣", "two": "2️⃣", "three": "3️⃣", "four": "4️⃣", "five": "5️⃣", "six": "6️⃣",
    "seven": "7️⃣", "eight": "8️⃣", "nine": "9️⃣", "ten": "🔟", "zero": "0️⃣",
    # Places of the world.
    "china": "🇨🇳", "canada": "🇨🇦", "usa": "🇺🇸", "the usa": "🇺🇸", "america": "🇺🇸",
    "uk": "🇬🇧", "the uk": "🇬🇧", "australia": "🇦🇺", "england": "🏴", "france": "🇫🇷",
    "japan": "🇯🇵", "beijing": "🏯", "world": "🌍",
}


def emoji_for(english):
    """The emoji for a word, looked up case-insensitively, or None."""
    key = english.strip()
    return EMOJI.get(key) or EMOJI.get(key.lower())
