#!/usr/bin/env python3
"""Writes docs/russian-texts.md: every text of the programs' tables of texts
(run/run_texts.h, check/check_texts.h, check/rules.cc, import/import_texts.h,
system/error_text.cc, desk/desk_texts.h with the page's words) with its English beside its Russian, and what the
mechanical checks say of each: no programmer's word in the Russian, no
Markdown outside the rule table (whose examples and fixes are the README's
Markdown and are shown on a console without it), the same printf conversions
in the same order in both forms. The words themselves are read by a person;
tests/russian_texts_test.cc holds the word rule as a test.

  scripts/russian_texts.py          writes the file
  scripts/russian_texts.py --check  fails when the file is not what it would write
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLES = [
    ("src/run/run_texts.h", "pfreport"),
    ("src/check/check_texts.h", "pfcheck"),
    ("src/check/rules.cc", "pfcheck's rule table"),
    ("src/import/import_texts.h", "pfimport"),
    ("src/system/error_text.cc", "the errors' words"),
    ("src/desk/desk_texts.h", "pfdesk"),
]
# As tests/russian_texts_test.cc has them.
NOT_HERS = ["прогон", "стандартный вывод", "стандартного вывода", "стандартный поток", "поток ошибок",
            "код завершения", "кодом 1", "права 0600", "SHA-256", "CP866", "запуск:", "значащ", "зачтено",
            "зачтён", "зачитыва", "не дошло", "причитает", "первая сумма", "вторая сумма", "первые суммы",
            "вторые суммы", "КиБ"]
PRINTF = re.compile(r"%-?\d*(?:zu|llu|s|d)")


def tokens(source):
    """The source as literals (joined when adjacent), names and punctuation,
    comments left out."""
    out = []
    i = 0
    while i < len(source):
        c = source[i]
        if source.startswith("//", i):
            i = source.index("\n", i) if "\n" in source[i:] else len(source)
            continue
        if c == "'":
            i += 4 if source[i + 1] == "\\" else 3
            continue
        if c == '"':
            j = i + 1
            text = ""
            while source[j] != '"':
                if source[j] == "\\":
                    text += source[j:j + 2]
                    j += 2
                    continue
                text += source[j]
                j += 1
            if out and out[-1][0] == "lit" and out[-1][2]:
                out[-1] = ("lit", out[-1][1] + text, True)
            else:
                out.append(("lit", text, True))
            i = j + 1
            continue
        if c.isspace():
            i += 1
            continue
        if out and out[-1][0] == "lit":
            out[-1] = ("lit", out[-1][1], False)
        m = re.match(r"[A-Za-z_][A-Za-z_0-9:]*", source[i:])
        if m:
            out.append(("name", m.group(0), False))
            i += len(m.group(0))
            continue
        out.append(("punct", c, False))
        i += 1
    return out


def group(toks, start):
    """The literals (None for nullptr) of the brace group at toks[start], and
    the index past it."""
    depth = 0
    items = []
    i = start
    while True:
        kind, value, _ = toks[i]
        if kind == "punct" and value == "{":
            depth += 1
        elif kind == "punct" and value == "}":
            depth -= 1
            if depth == 0:
                return items, i + 1
        elif kind == "lit":
            items.append(value)
        elif kind == "name" and value == "nullptr":
            items.append(None)
        i += 1


def texts_of(path):
    """(name, English, Russian) of every text of the file."""
    toks = tokens((ROOT / path).read_text(encoding="utf-8"))
    rows = []
    i = 0
    while i < len(toks):
        kind, value, _ = toks[i]
        if (kind == "name" and value in ("Text", "Noun", "PersonText") and i + 2 < len(toks) and
                toks[i + 1][0] == "name" and toks[i + 2][1] not in (";", "(")):
            name = toks[i + 1][1]
            j = i + 2
            while toks[j][1] != "{":
                j += 1
            items, i = group(toks, j)
            if value == "Noun":
                rows.append((name, " / ".join(items[:2]), " / ".join(items[2:])))
            elif value == "PersonText":
                rows.append((name, items[0], "муж.: " + items[1] + "<br>жен.: " + items[2] + "<br>не ясно: " + items[3]))
            elif "[" in [t[1] for t in toks[j - 3:j]]:  # an array of pairs
                for k in range(0, len(items) - 1, 2):
                    rows.append((f"{name}[{k // 2}]", items[k], items[k + 1]))
            elif len(items) >= 2:
                rows.append((name, items[0], items[1]))
            continue
        if kind == "name" and value == "PageWord" and toks[i + 1][0] == "name" and toks[i + 2][1] == "[":
            j = i + 2
            while toks[j][1] != "{":
                j += 1
            items, i = group(toks, j)  # the page's words: each key, its English, its Russian
            for k in range(0, len(items) - 2, 3):
                rows.append((items[k], items[k + 1], items[k + 2]))
            continue
        if kind == "name" and value.startswith("Rule::k") and toks[i - 1][1] == "{":
            rule = value[len("Rule::"):]
            items, _ = group(toks, i - 1)
            for part, k in (("summary", 1), ("example", 3), ("fix", 5)):
                rows.append((f"{rule} {part}", items[k], items[k + 1]))
            i += 1
            continue
        if (path.endswith("error_text.cc") and kind == "name" and value != "nullptr" and toks[i - 1][1] == "{" and
                toks[i + 1][1] == ","):
            items, _ = group(toks, i - 1)
            if len(items) == 2:
                rows.append((value, items[0] or "(the system's)", items[1]))
        i += 1
    return rows


def check(path, english, russian):
    faults = [f"«{w}»" for w in NOT_HERS if w in russian]
    if "`" in russian and not path.endswith("rules.cc"):
        faults.append("Markdown")
    if english and "<br>" not in russian and PRINTF.findall(english) != PRINTF.findall(russian):
        faults.append("printf conversions differ")
    return "ok" if not faults else "**" + ", ".join(faults) + "**"


def cell(text):
    return (text or "").replace("|", "\\|").replace("\\n", "⏎ ").replace("\n", " ")


def document():
    lines = [
        "# The Russian texts, beside the English",
        "",
        "Every text of the programs' tables, made by `scripts/russian_texts.py` from the tables themselves",
        "(do not edit by hand; `--check` tells whether it is up to date). Each was read against these rules:",
        "Russian as a Russian accountant writes it; the two amounts named as payrolls name them (начислено,",
        "оплата; страховые взносы) and explained where they first appear; no programmer's words (the usage",
        "line, streams, statuses, modes, hashes and code pages in plain terms, or left to the English of",
        "`--help`); no Markdown on a console; agreement with the person (a `PersonText` has a man's, a",
        "woman's and a form that needs no gender) and plurals for every count (a `Noun`'s forms for 1, for 2",
        "to 4 and for 5 to 20; nouns after «из», «до» or «длиннее» in the genitive); months by name; money",
        "`10 000,00` and dates `02.01.2027`. The last column is what the mechanical checks say (words the",
        "accountant does not use, Markdown, printf's conversions in both forms); `tests/russian_texts_test.cc`",
        "holds the word rule as a test, and the tables' own texts for genders, counts and months.",
        "",
    ]
    for path, title in TABLES:
        rows = texts_of(path)
        lines += [f"## {title}: `{path}` ({len(rows)} texts)", "", "| text | English | Russian | check |",
                  "|---|---|---|---|"]
        for name, english, russian in rows:
            lines.append(f"| `{name}` | {cell(english)} | {cell(russian)} | {check(path, english, russian)} |")
        lines.append("")
    return "\n".join(lines)


def main():
    target = ROOT / "docs" / "russian-texts.md"
    text = document()
    if "--check" in sys.argv:
        if not target.exists() or target.read_text(encoding="utf-8") != text:
            print("docs/russian-texts.md is not up to date: run scripts/russian_texts.py", file=sys.stderr)
            return 1
        return 0
    target.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
