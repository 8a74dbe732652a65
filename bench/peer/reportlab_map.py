#!/usr/bin/python3
"""The pH map's chamber report built with ReportLab: the peer that phmap-render is measured against.

Reads the day's half carcasses from an embedded-server database with one plain SQL statement and
draws what the report draws for them on A4: the page header (logo, title, framed choices), a
header per chamber on every page it runs over, the items in three columns of six framed cells
(status "OM" white on red), per chamber a totals table, and the page footer with "Página n de m".
The fonts are the same TrueType files, embedded as subsets.

    reportlab_map.py DATABASE LINE_ID YYYY-MM-DD OUTPUT.pdf
"""
import datetime
import sqlite3
import subprocess
import sys

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

ROWS = """
SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO, H.ID_HISTORICO_ABERTURA_CAMARA,
       H.DATA_FECHAMENTO_CAMARA, H.DATA_ABERTURA_CAMARA, H.MATURACAO,
       L.SEQUENCIA, R.SEQUENCIA_ABATE || '-' || CASE WHEN I.BANDA = 1 THEN 'A' ELSE 'B' END,
       DA.CLASSIFICACAO_RASTREABILIDADE, COALESCE(D.NUMERO_DIA, R.NUMERO_BRINCO), I.VALOR_PH,
       CASE WHEN I.RESULTADO_CLASSIFICACAO = 'NE' THEN 'OM' ELSE I.RESULTADO_CLASSIFICACAO END
  FROM "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA" H
  JOIN "ZUNTA_MAT.CAMARA" C ON C.ID_CAMARA = H.ID_CAMARA
  JOIN "ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM" I ON I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA
  JOIN "ZUNTA_PEC.REGISTRO_ABATE" R ON R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE
  JOIN "ZUNTA_PEC.LOTE_ABATE" L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
  JOIN "ZUNTA_PEC.DESTINO_ABATE" DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE
  LEFT JOIN "ZUNTA_PEC.DIA" D ON D.ID_DIA = R.ID_DIA
 WHERE H.ID_LINHA_PRODUCAO = ? AND H.DATA_ABATE = ?
 ORDER BY 1, 2, L.SEQUENCIA, R.SEQUENCIA_ABATE, I.BANDA
"""

PAGE_W, PAGE_H = A4
MARGIN = 6.35 * mm
HEADER_H = 34.66 * mm
FOOTER_H = 4.76 * mm
GROUP_H = 14.29 * mm
COLUMN_W = 66.04 * mm
HEADING_H = 7.14 * mm
LINE_H = 3.18 * mm
CELLS = [(0, 6.35, "Lote", "R"), (6.09, 9.53, "Seq.", "R"), (15.35, 6.62, "CL.", "L"),
         (21.70, 24.08, "Número do Brinco", "C"), (45.51, 9.00, "pH", "R"), (54.24, 9.26, "Status", "R")]
SILVER = (192 / 255.0,) * 3


def font_file(pattern):
    return subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True, check=True).stdout


def register_fonts():
    for name, pattern in (("R", "Arial"), ("B", "Arial:bold"), ("I", "Arial:italic"), ("BI", "Arial:bold:italic")):
        pdfmetrics.registerFont(TTFont(name, font_file(pattern)))


def day_number(date):
    return float((date - datetime.date(1899, 12, 30)).days)


def date_time_text(value):
    if value is None:
        return ""
    moment = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=float(value))
    return moment.strftime("%d/%m/%Y %H:%M:%S")


def ph_text(value):
    return ("%.2f" % value).replace(".", ",") if value is not None else ""


def cell_text(c, align, x, width, y, text):
    if align == "R":
        c.drawRightString(x + width - 0.5 * mm, y, text)
    elif align == "C":
        c.drawCentredString(x + width / 2, y, text)
    else:
        c.drawString(x + 0.5 * mm, y, text)


def paginate(chambers):
    """Pages as lists of (chamber, [columns of items]) blocks: pure arithmetic, so the page count is
    known before anything is drawn."""
    body_top = PAGE_H - MARGIN - HEADER_H
    body_bottom = MARGIN + FOOTER_H
    pages = []
    for chamber, items in chambers:
        rows_per_column = int((body_top - GROUP_H - HEADING_H - body_bottom - 20 * mm) // LINE_H)
        per_page = rows_per_column * 3
        for start in range(0, max(len(items), 1), per_page):
            chunk = items[start:start + per_page]
            columns = [chunk[i:i + rows_per_column] for i in range(0, len(chunk), rows_per_column)]
            pages.append((chamber, columns, start + per_page >= len(items), items))
    return pages or [(None, [], True, [])]


def draw(path, line_description, day, user, pages, logo):
    c = canvas.Canvas(path, pagesize=A4, pageCompression=1)
    c.setTitle("Checagem de pH das Carcaças")
    c.setAuthor(user)
    c.setCreator("ReportLab peer")
    total = len(pages)
    for number, (chamber, columns, last, items) in enumerate(pages, 1):
        top = PAGE_H - MARGIN
        if logo:
            c.drawImage(logo, MARGIN, top - 16.4 * mm, 44.98 * mm, 16.4 * mm, preserveAspectRatio=True)
        c.setFont("B", 14)
        c.drawCentredString(PAGE_W / 2, top - 6 * mm, "Checagem de pH das Carcaças")
        c.drawCentredString(PAGE_W / 2, top - 12 * mm, "PSO/PHS")
        c.rect(MARGIN, top - HEADER_H, 195.26 * mm, 16.67 * mm)
        for i, (caption, value) in enumerate((("Linha Produção:", line_description),
                                              ("Data do Abate:", day.strftime("%d/%m/%Y")),
                                              ("Situação:", "Todas"))):
            y = top - 22 * mm - i * 4.5 * mm
            c.setFont("B", 8)
            c.drawRightString(MARGIN + 25 * mm, y, caption)
            c.setFont("R", 8)
            c.drawString(MARGIN + 26 * mm, y, value)
        c.setFont("I", 8)
        c.drawRightString(MARGIN + 185 * mm, top - 26.5 * mm, "Status apurado conforme as procedências das carcaças")
        c.setFillColorRGB(*SILVER)
        c.rect(MARGIN + 186.5 * mm, top - HEADER_H, 8.73 * mm, 6.62 * mm, stroke=0, fill=1)
        c.setFillColorRGB(0, 0, 0)
        c.setFont("B", 11)
        c.drawString(MARGIN + 187.5 * mm, top - HEADER_H + 2 * mm, "R10")
        y = top - HEADER_H
        if chamber is not None:
            first = items[0]
            c.rect(MARGIN, y - GROUP_H, 197.3 * mm, GROUP_H)
            c.setFillColorRGB(*SILVER)
            c.rect(MARGIN, y - 5 * mm, 197.3 * mm, 5 * mm, fill=1)
            c.setFillColorRGB(0, 0, 0)
            c.setFont("B", 9)
            c.drawString(MARGIN + 1 * mm, y - 4 * mm, "Câmara: " + chamber)
            c.rect(MARGIN + 156.8 * mm, y - 5.03 * mm, 40.48 * mm, 5.03 * mm, fill=1)
            c.setFillColorRGB(1, 1, 1)
            c.drawCentredString(MARGIN + 177 * mm, y - 4 * mm, "MATURAÇÃO" if first[4] == 1 else "SEM MATURAÇÃO")
            c.setFillColorRGB(0, 0, 0)
            c.setFont("B", 8)
            c.drawRightString(MARGIN + 20 * mm, y - 8.5 * mm, "Fechamento:")
            c.drawRightString(MARGIN + 20 * mm, y - 12.5 * mm, "Abertura:")
            c.drawString(MARGIN + 100 * mm, y - 8.5 * mm, "Número de Meias Carcaças na Câmara:")
            c.drawString(MARGIN + 100 * mm, y - 12.5 * mm, "Identificação dos Lotes:")
            c.setFont("R", 8)
            c.drawString(MARGIN + 21 * mm, y - 8.5 * mm, date_time_text(first[2]))
            c.drawString(MARGIN + 21 * mm, y - 12.5 * mm, date_time_text(first[3]))
            c.drawRightString(MARGIN + 195 * mm, y - 8.5 * mm, str(len(items)))
            lots = sorted({row[5] for row in items})
            c.setFont("R", 7)
            for k, lot in enumerate(lots[:7]):
                c.drawRightString(MARGIN + 140 * mm + (k + 1) * 5.588 * mm, y - 12.5 * mm, str(lot))
            y -= GROUP_H
            for col, rows in enumerate(columns):
                x0 = MARGIN + col * COLUMN_W
                cy = y
                c.setFont("BI", 7)
                for left, width, heading, align in CELLS:
                    c.rect(x0 + left * mm, cy - HEADING_H, width * mm, HEADING_H)
                    cell_text(c, align if heading != "Status" else "L", x0 + left * mm, width * mm, cy - 5 * mm, heading)
                cy -= HEADING_H
                c.setFont("R", 7)
                for row in rows:
                    values = (str(row[5] or ""), row[6], row[7] or "", row[8] or "", ph_text(row[9]), row[10] or "")
                    for (left, width, heading, align), value in zip(CELLS, values):
                        red = heading == "Status" and value == "OM"
                        if red:
                            c.setFillColorRGB(1, 0, 0)
                        c.rect(x0 + left * mm, cy - LINE_H, width * mm, LINE_H, fill=1 if red else 0)
                        c.setFillColorRGB(1, 1, 1) if red else None
                        cell_text(c, align, x0 + left * mm, width * mm, cy - 2.4 * mm, value)
                        if red:
                            c.setFillColorRGB(0, 0, 0)
                    cy -= LINE_H
            if last:
                totals = {}
                for row in items:
                    totals[row[10] or ""] = totals.get(row[10] or "", 0) + 1
                ty = MARGIN + FOOTER_H + 4 * mm + 3.44 * mm * (len(totals) + 2)
                c.setFillColorRGB(*SILVER)
                c.rect(MARGIN, ty, 63.24 * mm, 6.35 * mm, fill=1, stroke=0)
                c.setFillColorRGB(0, 0, 0)
                c.setFont("B", 9)
                c.drawString(MARGIN + 1 * mm, ty + 2 * mm, "Total de Carcaças")
                c.setFont("R", 7)
                for status, quantity in sorted(totals.items()):
                    ty -= 3.44 * mm
                    c.rect(MARGIN, ty, 63.24 * mm, 3.44 * mm)
                    c.drawString(MARGIN + 1 * mm, ty + 1 * mm, status)
                    c.drawRightString(MARGIN + 62.5 * mm, ty + 1 * mm, str(quantity))
                ty -= 4.5 * mm
                c.rect(MARGIN, ty, 63.24 * mm, 4.5 * mm)
                c.drawRightString(MARGIN + 62.5 * mm, ty + 1.3 * mm, str(len(items)))
        c.setLineWidth(0.75)
        c.line(MARGIN, MARGIN + FOOTER_H, PAGE_W - MARGIN, MARGIN + FOOTER_H)
        c.setLineWidth(1)
        c.setFont("R", 8)
        c.drawString(MARGIN, MARGIN + 1.5 * mm, "QUINTREL - Software")
        c.drawString(MARGIN + 40 * mm, MARGIN + 1.5 * mm, "Usuario: " + user)
        c.drawString(MARGIN + 100 * mm, MARGIN + 1.5 * mm, "Emissão: " + datetime.date.today().strftime("%d/%m/%Y"))
        c.drawRightString(PAGE_W - MARGIN, MARGIN + 1.5 * mm, "Página %d de %d" % (number, total))
        c.showPage()
    c.save()


def main():
    database, line, day_text, output = sys.argv[1:5]
    day = datetime.date.fromisoformat(day_text)
    register_fonts()
    connection = sqlite3.connect(database)
    rows = connection.execute(ROWS, (float(line), day_number(day))).fetchall()
    line_description = connection.execute(
        'SELECT DESCRICAO FROM "ZUNTA_PCP.LINHA_PRODUCAO" WHERE ID_LINHA_PRODUCAO = ?', (float(line),)).fetchone()
    chambers = []
    for row in rows:
        if not chambers or chambers[-1][0] != row[0]:
            chambers.append((row[0], []))
        chambers[-1][1].append(row)
    logo = sys.argv[5] if len(sys.argv) > 5 else None
    draw(output, line_description[0] if line_description else "", day, "ZUNTA", paginate(chambers), logo)


if __name__ == "__main__":
    main()
