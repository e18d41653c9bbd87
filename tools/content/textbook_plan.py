"""Which pages a book's textbook has and what each region says and plays.

The plan depends only on the series text, so the recording and the package
generators agree on page numbers and audio names without sharing any output.
"""

from dataclasses import dataclass, field
from typing import List

MAX_WORDS_PER_PAGE = 8

# Books whose region rectangles are written in the smaller scan's coordinates
# (click type 2); every other book writes page-picture pixels (type 0 or 1).
CLICK_TYPE_BY_BOOK = {4: 1, 8: 2}


@dataclass(frozen=True)
class Region:
    en: str
    cn: str
    # Audio name without extension as file_P_N holds it; "" means the default P-N.
    audio: str
    # (unit, word) for word-page regions, None for sentences.
    word: tuple = None
    # Who says a sentence (a cast name), "" for words and when no scene plan is given.
    speaker: str = ""


@dataclass
class Page:
    number: int
    kind: str  # "cover", "contents", "text", "words"
    unit_title: str = ""
    title: str = ""
    regions: List[Region] = field(default_factory=list)
    # The scene a dialogue page opens with (see scene_plan), None without a scene plan.
    scene: dict = None
    # Per region, the facts its sentence asserts about the scene (see scene_facts).
    facts: list = None


@dataclass
class Plan:
    book: object
    pages: List[Page]
    click_type: int
    unit_start_pages: List[int]
    word_start: int
    word_end: int
    # Cast name -> scene_plan.Person, for the speakers' faces and colours.
    cast: dict = field(default_factory=dict)

    def sentence_speakers(self):
        """File name inside the package folder -> who says it ("" without a scene plan)."""
        out = {}
        for page in self.pages:
            for n, region in enumerate(page.regions, start=1):
                if region.word is None:
                    out[(region.audio if region.audio else "%d-%d" % (page.number, n)) + ".mp3"] = region.speaker
        return out

    def sentence_recordings(self):
        """(file name inside the package folder, English text) for every sentence region."""
        out = []
        for page in self.pages:
            for n, region in enumerate(page.regions, start=1):
                if region.word is None:
                    name = region.audio if region.audio else "%d-%d" % (page.number, n)
                    out.append((name + ".mp3", region.en))
        return out


def _named_audio(page_number, region_number, line_count):
    # Every other text page names its last line's recording, so both ways of
    # addressing audio are exercised in every book.
    if page_number % 2 == 0 and region_number == line_count:
        return "s_%d_%d" % (page_number, region_number)
    return ""


def _split_even(items, most):
    if not items:
        return []
    count = -(-len(items) // most)
    base, extra = divmod(len(items), count)
    chunks, start = [], 0
    for i in range(count):
        size = base + (1 if i < extra else 0)
        chunks.append(items[start:start + size])
        start += size
    return chunks


def plan_book(book, stage=None):
    """The book's pages; with a scene_plan.Stage, dialogue pages carry their scenes and speakers."""
    texts = stage.texts(book.index) if stage is not None else None
    pages = [Page(1, "cover", title=book.name), Page(2, "contents", title="Contents")]
    unit_start_pages = []
    for u, unit in enumerate(book.units):
        unit_start_pages.append(len(pages) + 1)
        for t, text in enumerate(unit.texts):
            number = len(pages) + 1
            planned = texts[u][t] if texts is not None else None
            regions = [
                Region(line.en, line.cn, _named_audio(number, n, len(text.lines)),
                       speaker=planned.speakers[n - 1] if planned else "")
                for n, line in enumerate(text.lines, start=1)
            ]
            pages.append(Page(number, "text", unit.title, text.title, regions, planned.scene if planned else None,
                              planned.facts if planned else None))
    words = [
        (u, w, word)
        for u, unit in enumerate(book.units, start=1)
        for w, word in enumerate(unit.words, start=1)
    ]
    word_start = len(pages) + 1
    for chunk in _split_even(words, MAX_WORDS_PER_PAGE):
        number = len(pages) + 1
        regions = [Region(word.en, word.cn, "w%d_%d" % (u, w), (u, w)) for u, w, word in chunk]
        units = sorted({u for u, _, _ in chunk})
        label = "Unit %d" % units[0] if len(units) == 1 else "Units %d-%d" % (units[0], units[-1])
        pages.append(Page(number, "words", label, "Words", regions))
    word_end = len(pages)
    return Plan(book, pages, CLICK_TYPE_BY_BOOK.get(book.index, 0), unit_start_pages, word_start, word_end,
                dict(stage.cast) if stage is not None else {})
