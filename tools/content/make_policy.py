#!/usr/bin/python3
"""Writes the privacy policy and the user agreement the consent dialog links to.

    make_policy.py --server DIR

Output: DIR/html/yszc/yszc_wordfinch_v10.html and DIR/html/yhxy/yhxy_wordfinch.html.
"""

import argparse
import html
import os
import sys

PRIVACY_PATH = "html/yszc/yszc_wordfinch_v10.html"
AGREEMENT_PATH = "html/yhxy/yhxy_wordfinch.html"

STYLE = """
body { margin: 0; background: #fff8e7; color: #29303f; font-family: "Noto Sans CJK SC", sans-serif;
       line-height: 1.75; }
main { max-width: 44em; margin: 0 auto; padding: 1.5em 1.2em 3em; }
h1 { color: #e8744f; font-size: 1.6em; text-align: center; }
h2 { color: #3f97c9; font-size: 1.15em; margin-top: 1.6em; border-left: 0.3em solid #3f97c9; padding-left: 0.5em; }
p, li { font-size: 1em; }
.note { background: #ffffff; border-radius: 0.8em; padding: 0.8em 1em; box-shadow: 0 0.1em 0.4em #0001; }
footer { margin-top: 2em; color: #6b7080; font-size: 0.9em; text-align: center; }
"""

PRIVACY = ("隐私政策", [
    ("我们的承诺", [
        "wordfinch 是一款帮助小学生学习课本英语单词的应用。我们只处理应用运行所必需的最少信息，"
        "不做广告，不接入任何统计、跟踪或广告服务，也不读取你的通讯录、位置、照片、麦克风或相机。",
    ]),
    ("保存在你设备上的信息", [
        "用户编号：应用第一次打开主菜单时，用当时的时间（自1970年起的秒数）生成一个数字作为用户编号，"
        "保存在设备上；注销账号后会生成一个新的编号。它不包含你的姓名、电话或设备标识。",
        "学习记录：孩子的每次答题（答对或答错、拼写的内容）、看过和听过的单词卡、错题本、每天使用应用的分钟数"
        "（家长区里的时间不计入），只保存在设备上，供孩子复习和家长在家长区查看。家长在家长区导出的表格文件也只写在设备上。"
        "这些内容从不离开设备，不会发送给我们或任何其他人。",
        "使用设置：上次打开的课本、已经下载的课本、单词列表上次看到的单元、打开主菜单的次数（用来决定何时请你阅读本政策），只保存在设备上。",
        "你在意见反馈或账号更新中写下的文字，会在设备上保留最后一次的内容，方便下次继续编辑；提交注销请求时这段文字会被清空。",
        "下载的课本包保存在应用自己的存储空间里。",
    ]),
    ("发送给我们的信息", [
        "只有在你主动操作时，应用才会发送信息：",
        "• 提交意见反馈时：你写的反馈文字、用户编号和应用的包名；",
        "• 提交账号更新时：你写的更新内容、用户编号和应用的包名；",
        "• 确认注销账号时：注销请求、用户编号和应用的包名。",
        "除此以外，应用不发送任何信息。下载课本时，应用只向内容服务器请求课本文件，不附带用户编号或其他个人信息；"
        "和任何网络请求一样，服务器会看到发起请求的网络地址。",
    ]),
    ("我们如何使用和保存", [
        "反馈和账号更新内容只用于回复和改进应用；我们不出售、不出租、也不与第三方共享这些信息。",
        "收到注销请求后，我们会删除与该用户编号有关的反馈和账号更新内容。确认注销时，应用也会删除设备上的学习记录和错题本，并换用新的用户编号。",
        "卸载应用会删除设备上保存的全部信息。",
    ]),
    ("儿童和家长", [
        "本应用面向儿童。请家长陪同孩子阅读本政策。家长区、意见反馈、账号更新和注销账号都要先答对一道家长验证题；"
        "连续答错三次会暂停一段时间（1、5、15、60 分钟，逐次变长），以免孩子反复猜测。"
        "家长可以随时通过意见反馈联系我们，或使用注销账号功能删除相关信息。",
    ]),
    ("政策的变更", [
        "如果本政策有变化，我们会更新本页面，并在应用中再次请你阅读和同意。",
    ]),
])

AGREEMENT = ("用户协议", [
    ("欢迎使用", [
        "wordfinch 提供课本单词的学习、听读、拼写测试和课本点读功能。使用本应用即表示你和家长同意本协议以及《隐私政策》。",
    ]),
    ("内容", [
        "应用中的单词、释义、音标、图片、录音和课本页面均为我们自己编写和制作，仅供个人学习使用，"
        "请不要复制后用于商业用途。",
        "课本点读内容需要联网下载；下载失败时可以稍后重试。",
    ]),
    ("你的行为", [
        "请在意见反馈和账号更新中使用文明的语言，不要填写他人的个人信息，也不要发送与应用无关的内容。",
    ]),
    ("账号", [
        "应用不需要注册。设备上的用户编号在第一次使用时自动生成，用于识别你提交的反馈和请求。"
        "你可以随时使用“注销账号”功能提出注销请求。",
    ]),
    ("免责", [
        "我们会尽力保证内容准确、服务稳定，但不能保证没有任何错误或中断。发现问题时，欢迎通过意见反馈告诉我们。",
    ]),
    ("协议的变更", [
        "协议如有变化，我们会更新本页面，并在应用中再次请你阅读和同意。",
    ]),
])


def render(document):
    title, sections = document
    parts = [
        "<!DOCTYPE html>",
        '<html lang="zh-CN">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        "<title>wordfinch %s</title>" % html.escape(title),
        "<style>%s</style>" % STYLE.strip(),
        "</head>",
        "<body><main>",
        "<h1>%s</h1>" % html.escape(title),
    ]
    for heading, paragraphs in sections:
        parts.append("<h2>%s</h2>" % html.escape(heading))
        parts.append('<div class="note">')
        parts += ["<p>%s</p>" % html.escape(p) for p in paragraphs]
        parts.append("</div>")
    parts += ["<footer>wordfinch</footer>", "</main></body>", "</html>", ""]
    return "\n".join(parts)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--server", required=True)
    args = parser.parse_args(argv)
    try:
        write(os.path.join(args.server, PRIVACY_PATH), render(PRIVACY))
        write(os.path.join(args.server, AGREEMENT_PATH), render(AGREEMENT))
    except OSError as e:
        print("make_policy: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
