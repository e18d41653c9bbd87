"""Every interface picture the app loads, with its size in pixels and its recipe.

Sizes follow the design scale each screen draws the picture at on the 480 x 800
layout: pixel size = wanted size on screen / design scale.  A picture stretched
unevenly by its screen carries "aspect" (its x and y scale) so that the recipe
draws it pre-squeezed and it looks round again once stretched.

Entries: (file name, width, height, recipe, parameters).
"""

W, H = 480, 800


def _bg(**p):
    return p


def _back(name, scale, tone="coral"):
    # Every back button shows about 84 x 48 on screen whatever its scale.
    return (name, round(84 / scale), round(48 / scale), "back_button", {"tone": tone})


def _pill(name, w, h, caption, tone, state=None, icon=None, **extra):
    p = {"caption": caption, "tone": tone}
    if state:
        p["state"] = state
    if icon:
        p["icon"] = icon
    p.update(extra)
    return (name, w, h, "pill_button", p)


def _pill_states(base, w, h, caption, tone):
    return [_pill(base + ".png", w, h, caption, tone),
            _pill(base + "_light.png", w, h, caption, tone, "light"),
            _pill(base + "_disable.png", w, h, caption, tone, "disable")]


def _round(name, size, icon, tone, caption=None, state=None):
    p = {"icon": icon, "tone": tone}
    if caption:
        p["caption"] = caption
    if state:
        p["state"] = state
    return (name, size, size, "round_button", p)


def _panel(name, w, h, **p):
    return (name, w, h, "panel", p)


def _line(text, y, px, color=None, bold=True):
    line = {"text": text, "y": y, "px": px, "bold": bold}
    if color is not None:
        line["color"] = color
    return line


WHITE = (1.0, 1.0, 1.0)

_BOOK_MENU = [
    ("\U0001F524", "单词卡片", "sky"),    # word list and word cards
    ("\u270F\uFE0F", "单词测试", "coral"),  # spelling test set-up
    ("\U0001F3A7", "单元听词", "grass"),  # unit listening list
    ("\U0001F4DA", "全书单词", "plum"),   # whole-book word list
    ("\U0001F4D6", "课本点读", "sun"),    # textbook reader
]

PICTURES = [
    # Loading screen, main menu and shelf.
    # A deep sky: the loading screen's white captions stand on it, in the middle of the window.
    ("menubg.png", W, H, "background",
     _bg(stops=[(0, (0.09, 0.32, 0.60)), (0.64, (0.16, 0.43, 0.72)), (0.8, (0.45, 0.72, 0.90)),
                (1, (0.85, 0.93, 0.96))], clouds=True, hills=170, dots=True, seed=2)),
    ("menu_sunshine.png", 400, 400, "sunshine", {}),
    ("menu_title.png", 380, 150, "title", {"text": "单词小雀", "sub": "WordFinch"}),
    _round("menu_btn_left.png", 100, "down", "coral"),
    _round("menu_btn_right.png", 100, "up", "coral"),
    _round("menu_btn_close.png", 90, "close", "coral"),
    _pill("menu_btn_other.png", 200, 80, "更多", "sky"),
    _pill("comment_showbtn.png", 260, 130, "意见反馈", "grass"),
    _pill("del_account.png", 260, 130, "注销账号", "coral"),
    _pill("comment_update.png", 260, 130, "账号更新", "sky"),
    _pill("yszc_showbtn1.png", 260, 130, "隐私政策", "plum"),
    _pill("yszc_showbtn2.png", 260, 130, "用户协议", "plum"),
    ("click_tip_1.png", 200, 100, "tip_bubble", {"text": "点我打开"}),
    ("click_tip_2.png", 200, 100, "tip_bubble", {"text": "点我换书"}),
    ("blackbg.png", W, H, "shade", {"alpha": 0.6}),

    # Download dialog and its message box (their labels are white, so their panels are deep).
    _panel("menu_down_dialog.png", 480, 300, tone="deep", badge="\U0001F4E5"),
    *_pill_states("menu_down_dialog_btn1", 260, 100, "下载", "grass"),
    *_pill_states("menu_down_dialog_btn2", 260, 100, "取消", "coral"),
    # Thin enough that the percentage label just above keeps clear of the bar.
    ("down_progessbg.png", 520, 34, "progress_bg", {}),
    ("down_progess.png", 520, 34, "progress_fill", {}),
    # The footer sits low enough that a three-line message text above it keeps clear.
    _panel("msg_tishi_success.png", 400, 300, tone="pine", badge="\U0001F389", badge_top=True,
           footer="知道了", footer_h=44, footer_gap=8),
    _panel("msg_tishi_error.png", 400, 300, tone="wine", badge="\U0001F622", badge_top=True,
           footer="知道了", footer_h=44, footer_gap=8),

    # Consent dialogs (black labels on a cream panel).
    ("yszc_blackbg.png", W, H, "shade", {"alpha": 0.55}),
    # Tall enough that both dialogs' buttons, at the panel's lower edge, stand on the panel, and
    # wide enough that the dialogs' texts keep clear of its rim.
    _panel("yszc_bg.png", 520, 920, tone="cream", radius=40, aspect=(0.75, 0.4)),
    _pill("yszc_btn_cancel.png", 280, 100, "不同意", "coral"),
    _pill("yszc_btn_ok.png", 280, 100, "同意", "grass"),
    _pill("yszc_btn_second_exit.png", 280, 100, "退出应用", "coral"),
    _pill("yszc_btn_second_ok.png", 280, 100, "同意并继续", "grass"),
    _back("yszc_btn_back.png", 0.5, "sky"),

    # Book menu.
    *[_round("bookmenu_btn%d.png" % (i + 1), 200, icon, tone, caption)
      for i, (icon, caption, tone) in enumerate(_BOOK_MENU)],
    *[_round("bookmenu_btn%d_light.png" % (i + 1), 200, icon, tone, caption, "light")
      for i, (icon, caption, tone) in enumerate(_BOOK_MENU)],
    _back("btn_back.png", 0.65),
    # The mistakes notebook: a notebook with a pencil, and the red badge of the entries due.
    _round("bookmenu_notebook.png", 200, "\U0001F4DD", "coral", "错题本"),
    ("bookmenu_badge.png", 64, 64, "red_dot", {"size": 0.95}),
    # Today's lesson: a calendar page, with the same badge of the day's tasks left.
    _round("bookmenu_today.png", 200, "\U0001F4C5", "grass", "今日学习"),

    # Catalogue (row titles are golden, so the rows are deep blue, and deep purple when pressed).
    ("catalogbg.png", W, H, "background",
     _bg(top=(0.996, 0.93, 0.62), bottom=(1.0, 0.973, 0.906), clouds=True, dots=True, seed=5)),
    ("catalog_listbg.png", 630, 800, "list_frame", {"tone": "sky"}),
    ("catalog_listitembg.png", 400, 60, "row", {"tone": "deep"}),
    ("catalog_listitembg_light.png", 400, 60, "row", {"tone": "dusk", "edge": "sun"}),
    _back("btn_back_catalog.png", 0.65),

    # Page reader.
    ("book_bg.png", W, H, "background",
     _bg(top=(0.80, 0.92, 0.98), bottom=(1.0, 0.973, 0.906), dots=True, seed=7)),
    _back("btn_back_book.png", 0.65),
    # Narrow enough that, at 0.75 in the middle of the bottom row, they stay clear of the
    # back button and of the previous-page button beside them.
    _pill("book_autoplay.png", 176, 72, "自动点读", "grass", icon="\u25B6\uFE0F"),
    _pill("book_cancelplay.png", 176, 72, "停止点读", "coral", icon="\u23F9\uFE0F"),
    # Stop after each sentence, off and on; at 0.75 they are 75 design units wide.
    _pill("book_sentence_stop.png", 100, 72, "逐句", "grey"),
    _pill("book_sentence_stop_on.png", 100, 72, "逐句", "ocean"),
    _round("book_btn_prev.png", 80, "left", "sky"),
    _round("book_btn_next.png", 80, "right", "sky"),
    ("book_click.png", 480, 160, "click_area", {}),
    ("book_cnbg.png", 460, 80, "input_box", {"tone": "sun", "radius": 30, "line": 4}),
    ("book_red_dot.png", 64, 64, "red_dot", {}),

    # Word list (white unit title on the dark band; a title of two lines reaches down onto the
    # plate's dark head, which ends where the rows begin).
    ("wordlistbg.png", W, H, "background", _bg(band="deep", band_h=190, dots=True, seed=11)),
    ("wordlist_listbg.png", 505, 600, "list_frame",
     {"tone": "sky", "edge": "deep", "head": 52, "aspect": (0.92, 0.9)}),
    ("wordlist_listitembg.png", 445, 60, "row", {"tone": "cream"}),
    ("wordlist_listitembg_light.png", 445, 60, "row", {"tone": "cream", "state": "light"}),
    ("wordlist_ball.png", 40, 40, "ball", {"tone": "sun"}),
    ("wordlist_ball_black.png", 40, 40, "ball", {"tone": "grey"}),
    _round("wordlist_btn_prev.png", 90, "left", "coral"),
    _round("wordlist_btn_next.png", 90, "right", "coral"),
    _back("btn_back_wordlist.png", 0.65),

    # Word card (white title on the band).
    ("wordbg.png", W, H, "background", _bg(band="forest", band_h=190, dots=True, seed=13)),
    _panel("word_detailbg.png", 480, 520, tone="cream", radius=40, aspect=(0.9, 1.0)),
    _round("word_btn_prev.png", 100, "left", "grass"),
    _round("word_btn_next.png", 100, "right", "grass"),
    # Narrow enough that, drawn at 0.75 in the middle of the card's bottom row, they stay clear
    # of the previous-word button beside them.
    _pill("word_btn_playall.png", 120, 72, "连续播放", "sky"),
    _pill("word_btn_playcancel.png", 120, 72, "停止播放", "coral"),
    _pill("word_btn_playunit.png", 120, 72, "播放本单元", "grass"),
    _back("btn_back_word.png", 0.55),
    # The pace of every recording (slow, as recorded, quick) and how often the card says its
    # word; at 0.5 each is 56 design units across.
    _round("btn_speed_75.png", 112, "snail", "grass"),
    _round("btn_speed_100.png", 112, "walker", "sky"),
    _round("btn_speed_125.png", 112, "rabbit", "coral"),
    *[_round("word_btn_repeat%d.png" % n, 112, None, "plum", "%d" % n) for n in (1, 2, 3)],
    # Where the word occurs in the textbook: the count of places is drawn over its right end.
    _pill("word_btn_intext.png", 168, 96, "课文中", "sun"),

    # Unit word list (black unit title on the yellow band).
    ("unitwordlist_bg.png", W, H, "background", _bg(band="sun", band_h=180, dots=True, seed=17)),
    ("unitwordlist_wordbg.png", 484, 520, "list_frame", {"tone": "sun", "aspect": (0.93, 1.0)}),
    ("unitwordlist_itembg.png", 425, 60, "row", {"tone": "cream", "edge": "sky"}),
    ("unitwordlist_itembg_light.png", 425, 60, "row", {"tone": "cream", "edge": "sky", "state": "light"}),
    ("unitwordlist_ball.png", 26, 26, "ball", {"tone": "coral"}),
    ("unitwordlist_ball_black.png", 26, 26, "ball", {"tone": "grey"}),
    _round("unitwordlist_btn_prev.png", 70, "left", "sky"),
    _round("unitwordlist_btn_next.png", 70, "right", "sky"),
    _back("btn_back_unitwordlist.png", 0.5, "sky"),

    # Whole-book word list.
    ("bookwordlist_bg.png", W, H, "background", _bg(band="coral", band_h=150, dots=True, seed=19)),
    ("bookwordlist_title.png", 600, 150, "heading", {"text": "全书单词", "tone": "sun", "emoji": "\U0001F4DA"}),
    ("bookwordlist_itembg.png", 465, 60, "row", {"tone": "cream", "edge": "coral"}),
    ("bookwordlist_itembg_light.png", 465, 60, "row", {"tone": "cream", "edge": "coral", "state": "light"}),
    _back("btn_back_bookwordlist.png", 0.6, "sky"),

    # Test options.
    ("test_option_bg.png", W, H, "background", _bg(clouds=True, hills=110, seed=23)),
    _panel("test_option_total_bg.png", 660, 860, tone="cream", radius=44, aspect=(0.68, 0.66)),
    ("test_option_typebg.png", 478, 100, "list_frame",
     {"tone": "sky", "radius": 22, "border": 6, "aspect": (0.92, 0.6)}),
    ("test_option_type_title.png", 320, 80, "heading", {"text": "测试类型", "tone": "sky", "text_size": 0.8}),
    ("test_option_type1.png", 440, 84, "text", {"text": "看中文写单词", "align": "left", "tone": "ocean"}),
    ("test_option_type2.png", 440, 84, "text", {"text": "听发音写单词", "align": "left", "tone": "ocean"}),
    # Tall enough that the lowest row of a 10-unit grid stands inside the frame.
    ("test_option_unitbg.png", 478, 312, "list_frame",
     {"tone": "grass", "radius": 24, "border": 8, "aspect": (0.92, 1.0)}),
    ("test_option_unit_title1.png", 320, 80, "heading", {"text": "选择单元", "tone": "grass", "text_size": 0.8}),
    ("test_option_unit_title2.png", 320, 80, "heading", {"text": "单元列表", "tone": "sky", "text_size": 0.8}),
    # The captions start just inside their check box: the text keeps clear of the box.
    *[("test_option_unit%d.png" % i, 430, 84, "text",
       {"text": "第%d单元" % i, "align": "left", "tone": "forest", "pad": 28}) for i in range(1, 11)],
    ("check_box_normal.png", 40, 40, "check_box", {"on": False}),
    ("check_box_active.png", 40, 40, "check_box", {"on": True}),
    ("radio_button_off.png", 40, 40, "radio", {"on": False}),
    ("radio_button_on.png", 40, 40, "radio", {"on": True}),
    _pill("test_option_btn.png", 360, 120, "开始测试", "grass", icon="\u270F\uFE0F"),
    _panel("msg.png", 400, 220, tone="wine", footer="知道了",
           lines=[_line("请至少选择一个单元", 0.3, 32, WHITE)]),
    _back("btn_back_testoption.png", 0.55),

    # Spelling test: keyboard, marks and results (white labels on the top band, the keys and the
    # result panel, which are deep for them).
    ("test_keyboard_bg.png", W, H, "background",
     _bg(band="ocean", band_h=300, top=(0.75, 0.90, 0.97), dots=True, seed=29)),
    _round("test_playbtn.png", 200, "\U0001F50A", "sun"),
    ("test_input.png", 480, 200, "input_box", {"tone": "sun", "radius": 22, "line": 4, "aspect": (0.7, 0.25)}),
    ("test_wordbtn_bg.png", 150, 200, "key", {"tone": "keys", "lift": 0.06, "gloss": 0.16}),
    _pill("test_keyspace.png", 200, 110, "空格", "sky", round=0.35),
    _pill("test_keyback.png", 200, 110, "删除", "coral", round=0.35),
    _pill("test_okbtn.png", 200, 110, "确定", "grass", round=0.35),
    _pill("test_keyup_no.png", 200, 110, "大写", "grey", round=0.35),
    _pill("test_keyup_yes.png", 200, 110, "大写", "sun", round=0.35),
    ("test_right.png", 120, 120, "mark", {"right": True}),
    ("test_wrong.png", 120, 120, "mark", {"right": False}),
    _back("btn_back_testkeyboard.png", 0.55),
    _panel("result_listbg.png", 390, 540, tone="deep", radius=30, aspect=(1.15, 1.0)),
    ("result_listitem_title.png", 415, 44, "result_header", {}),
    ("result_listitembg.png", 415, 44, "row", {"tone": "navy"}),
    ("result_listitembg_light.png", 415, 44, "row", {"tone": "dusk", "edge": "sun"}),
    # At 0.5 the skip button is 80 design units wide, clear of the answer box's top corner.
    _pill("test_skipbtn.png", 160, 80, "跳过", "sky"),
    ("result_star.png", 100, 100, "star", {"on": True}),
    ("result_star_off.png", 100, 100, "star", {"on": False}),
    _pill("result_againbtn.png", 300, 100, "再练一次", "grass"),

    # Feedback and account forms (black labels on light grounds).
    ("comment_bg.png", W, H, "background", _bg(clouds=True, dots=True, seed=31)),
    ("comment_title.png", 560, 140, "heading", {"text": "意见反馈", "tone": "grass", "emoji": "\U0001F4AC"}),
    ("comment_editbox_bg.png", 528, 228, "input_box", {"tone": "sky", "radius": 30, "line": 5}),
    _pill("comment_btn_commit.png", 200, 80, "提交", "grass"),
    _pill("comment_btn_cancel.png", 200, 80, "取消", "coral"),
    _pill("comment_btn_back.png", 200, 80, "返回", "sky"),
    ("resultbg.png", W, H, "shade", {"alpha": 0.5}),
    _panel("comment_dialog_bg.png", 400, 300, tone="cream", badge="\U0001F60A",
           lines=[_line("提交成功", 0.24, 40), _line("谢谢你的反馈！", 0.46, 28, bold=False)]),
    ("comment_update_bg.png", W, H, "background", _bg(clouds=True, dots=True, seed=37)),
    ("comment_update_title.png", 560, 140, "heading", {"text": "账号信息更新", "tone": "sky", "emoji": "\U0001F464"}),
    _pill("comment_update_btn_ok.png", 200, 80, "提交", "grass"),
    _panel("comment_update_dialog_bg.png", 400, 300, tone="cream", badge="\U0001F60A",
           lines=[_line("提交成功", 0.24, 40), _line("我们会尽快处理你的申请", 0.46, 26, bold=False)]),
    ("del_account_bg.png", W, H, "background",
     _bg(top=(1.0, 0.88, 0.84), bottom=(1.0, 0.973, 0.906), clouds=True, dots=True, seed=41)),
    ("del_account_title.png", 560, 140, "heading", {"text": "注销账号", "tone": "coral", "emoji": "\U0001F464"}),
    _pill("del_account_btn_ok.png", 200, 80, "确认注销", "coral"),
    _panel("del_account_dialog_bg.png", 400, 300, tone="cream", badge="\U0001F4E8",
           lines=[_line("申请已提交", 0.24, 40), _line("我们会尽快处理你的注销申请", 0.46, 26, bold=False)]),
    # The question before a deletion is sent: the text is drawn by the app over this panel.
    _panel("del_confirm_bg.png", 400, 300, tone="cream"),
    _pill("del_confirm_btn_cancel.png", 200, 80, "取消", "sky"),
    _pill("del_confirm_btn_ok.png", 200, 80, "确定", "coral"),
    *[("click_%d.png" % i, 120, 120, "tap_hand", {"frame": i}) for i in range(1, 5)],

    # The parent gate and the parent area. The shelf's lock is grey and small: nothing about it
    # should invite a child.
    _round("menu_parent.png", 110, "\U0001F512", "grey"),
    ("parent_gate_shade.png", W, H, "shade", {"alpha": 0.6}),
    _panel("parent_gate_bg.png", 380, 520, tone="cream", radius=36),
    ("parent_gate_key.png", 120, 88, "key", {"tone": "sky"}),
    ("parent_gate_input.png", 240, 64, "input_box", {"tone": "sun", "radius": 16, "line": 4}),
    _round("parent_gate_close.png", 64, "close", "coral"),
    ("parent_bg.png", W, H, "background",
     _bg(top=(0.93, 0.96, 1.0), bottom=(1.0, 1.0, 1.0), dots=True, seed=43)),
    _round("parent_btn_prev.png", 80, "left", "sky"),
    _round("parent_btn_next.png", 80, "right", "sky"),
    _pill("parent_btn_export.png", 180, 84, "导出", "grass"),
    # The export's message box: the folder on a light panel, a button that opens it and one that
    # closes the box.
    _panel("parent_export_bg.png", 420, 300, tone="cream", radius=36),
    _pill("parent_export_open.png", 220, 84, "打开文件夹", "sky"),
    _pill("parent_export_ok.png", 220, 84, "知道了", "grass"),
    *[("menu_book%d.png" % i, 320, 416, "book_cover", {"book": i}) for i in range(1, 9)],
]

# Word pictures: one size for every word, fitted between the meaning and the
# phonetic line of the word card, where they are drawn at scale 1.
WORD_PICTURE_SIZE = (300, 260)
