#!/usr/bin/env python3
"""Puts one translation context into the English translation source.

Usage: ts-context.py TS_FILE CONTEXT MESSAGES_FILE

MESSAGES_FILE holds the <message> elements of CONTEXT (without the <context> wrapper).
The context is replaced when present, else appended; other contexts are kept as they are.
The file is locked while it is rewritten, so several writers may run at once.
"""
import fcntl
import os
import re
import sys


def main():
    ts_path, context, messages_path = sys.argv[1:4]
    messages = open(messages_path, encoding="utf-8").read().strip("\n")
    block = "<context>\n    <name>%s</name>\n%s\n</context>\n" % (context, messages)
    with open(ts_path + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        text = open(ts_path, encoding="utf-8").read()
        pattern = re.compile(r"<context>\s*<name>%s</name>.*?</context>\n?" % re.escape(context), re.S)
        if pattern.search(text):
            text = pattern.sub(lambda _: block, text, count=1)
        else:
            text = text.replace("</TS>", block + "</TS>")
        tmp = ts_path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as out:
            out.write(text)
        os.replace(tmp, ts_path)


if __name__ == "__main__":
    main()
