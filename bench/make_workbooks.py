#!/usr/bin/env python3
"""Makes the workbook benchmark's data in DIR: the same persons and payroll
as CSV (staff.csv; payroll-01.csv .. payroll-12.csv, UTF-8, semicolons,
decimal commas, as a Russian spreadsheet exports them) and as flat
OpenDocument files (staff.fods, one sheet; payroll.fods, twelve sheets named
Январь .. Декабрь, amounts formatted # ##0,00, dates as dates), which
LibreOffice then saves as .xlsx.
Usage: make_workbooks.py DIR PERSONS ROWS"""
import random
import sys

out, persons, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(2001)
surnames = ["Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Попов", "Волков", "Фёдоров"]
names = ["Иван", "Пётр", "Сергей", "Алексей", "Николай", "Андрей"]
patronymics = ["Иванович", "Петрович", "Сергеевич", "Алексеевич", "Николаевич"]
months = ["Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь",
          "Ноябрь", "Декабрь"]

HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document '
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2" '
        'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n<office:automatic-styles>'
        '<number:number-style style:name="dN2"><number:number number:decimal-places="2" '
        'number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>'
        '<number:date-style style:name="dD"><number:day number:style="long"/><number:text>.</number:text>'
        '<number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/>'
        '</number:date-style><style:style style:name="N2" style:family="table-cell" style:data-style-name="dN2"/>'
        '<style:style style:name="D" style:family="table-cell" style:data-style-name="dD"/>'
        '</office:automatic-styles><office:body><office:spreadsheet>\n')
TAIL = '</office:spreadsheet></office:body></office:document>\n'


def text(value):
    return f'<table:table-cell office:value-type="string"><text:p>{value}</text:p></table:table-cell>'


def number(value, style=""):
    s = f' table:style-name="{style}"' if style else ""
    return f'<table:table-cell{s} office:value-type="float" office:value="{value}"/>'


def date(y, m, d):
    return (f'<table:table-cell table:style-name="D" office:value-type="date" '
            f'office:date-value="{y:04d}-{m:02d}-{d:02d}"/>')


def empty(count):
    return f'<table:table-cell table:number-columns-repeated="{count}"/>' if count > 1 else '<table:table-cell/>'


def money(kopecks):  # 15 000,00 as a Russian export writes it
    whole = f"{kopecks // 100:,}".replace(",", "\u00a0")
    return f"{whole},{kopecks % 100:02d}"


people = []
for key in range(1, persons + 1):
    people.append((key, random.choice(surnames), random.choice(names), random.choice(patronymics),
                   random.randint(1, 2), random.randint(100000000, 999999999),
                   (random.randint(1990, 2000), random.randint(1, 12), random.randint(1, 28))))

with open(f"{out}/staff.csv", "w", encoding="utf-8") as csv, open(f"{out}/staff.fods", "w", encoding="utf-8") as ods:
    csv.write("Таб. №;Фамилия;Имя;Отчество;Пол;Страховой номер;Вид документа;Серия;Номер;;Кем выдан;"
              "Дата выдачи;;;;;;;;;;;;Дата увольнения;Дата приёма\n")
    ods.write(HEAD + '<table:table table:name="Кадры"><table:table-row>')
    for heading in ["Таб. №", "Фамилия", "Имя", "Отчество", "Пол", "Страховой номер", "Вид документа", "Серия",
                    "Номер"]:
        ods.write(text(heading))
    ods.write(empty(1) + text("Кем выдан") + text("Дата выдачи") + empty(11) + text("Дата увольнения") +
              text("Дата приёма") + "</table:table-row>\n")
    for key, surname, name, patronymic, sex, insurance, (y, m, d) in people:
        digits = f"{insurance:09d}"
        number_text = f"{digits[0:3]}-{digits[3:6]}-{digits[6:9]} 00"
        csv.write(f"{key};{surname};{name};{patronymic};{sex};{number_text};21;45 04;{key % 1000000:06d};;"
                  f"ОВД;{d:02d}.{m:02d}.{y};;;;;;;;;;;;;{d:02d}.{m:02d}.{y}\n")
        ods.write("<table:table-row>" + number(key) + text(surname) + text(name) + text(patronymic) + number(sex) +
                  text(number_text) + number(21) + text("45 04") + text(f"{key % 1000000:06d}") + empty(1) +
                  text("ОВД") + date(y, m, d) + empty(12) + date(y, m, d) + "</table:table-row>\n")
    ods.write("</table:table>" + TAIL)

with open(f"{out}/payroll.fods", "w", encoding="utf-8") as ods:
    ods.write(HEAD)
    for month in range(1, 13):
        ods.write(f'<table:table table:name="{months[month - 1]}"><table:table-row>' +
                  text(f"Ведомость за {months[month - 1].lower()} 2001 г.") + "</table:table-row>\n")
        with open(f"{out}/payroll-{month:02d}.csv", "w", encoding="utf-8") as csv:
            csv.write(f"Ведомость за {months[month - 1].lower()} 2001 г.\n")
            csv.write("Таб. №;Начислено;Доплата;Премия;ФИО;Удержано;;;;Облагается;Выплачено;Пособия;;;\n")
            ods.write("<table:table-row>" + "".join(text(h) for h in ["Таб. №", "Начислено", "Доплата", "Премия", "ФИО",
                      "Удержано"]) + empty(3) + "".join(text(h) for h in ["Облагается", "Выплачено", "Пособия"]) +
                      "</table:table-row>\n")
            for row in range(rows):
                key, surname, name, patronymic = people[random.randrange(persons)][:4]
                a = [random.randint(100000, 9000000) for _ in range(7)]
                who = f"{surname} {name[0]}.{patronymic[0]}."
                csv.write(f"{key};{money(a[0])};{money(a[1])};{money(a[2])};{who};{money(a[3])};;;;"
                          f"{money(a[4])};{money(a[5])};{money(a[6])};;;\n")
                ods.write("<table:table-row>" + number(key) + number(a[0] / 100, "N2") + number(a[1] / 100, "N2") +
                          number(a[2] / 100, "N2") + text(who) + number(a[3] / 100, "N2") + empty(3) +
                          number(a[4] / 100, "N2") + number(a[5] / 100, "N2") + number(a[6] / 100, "N2") +
                          "</table:table-row>\n")
        ods.write("</table:table>\n")
    ods.write(TAIL)
