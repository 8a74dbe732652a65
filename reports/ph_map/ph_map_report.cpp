// The layout below is the form's report definition expressed in code. Lengths are micrometres
// (the form stores thousandths of a millimetre); mm() turns the millimetres the designer works in
// into them. Element names are the component names, so tools and tests find them by name.
#include "reports/ph_map/ph_map_report.h"

#include "platform/data/client_dataset.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "platform/report/child_report.h"
#include "platform/report/data_calc.h"
#include "platform/report/data_text.h"
#include "platform/report/group.h"
#include "platform/report/image.h"
#include "platform/report/label.h"
#include "platform/report/memo.h"
#include "platform/report/region.h"
#include "platform/report/report.h"
#include "platform/report/report_font.h"
#include "platform/report/shape.h"
#include "platform/report/sub_report.h"
#include "platform/report/system_variable.h"
#include "reports/ph_map/dataset_pipeline.h"
#include "reports/ph_map/report_datasets.h"
#include "reports/ph_map/report_owner.h"
#include "session/shared_lookups.h"

#include <cmath>

namespace phmap {

using namespace Qt::StringLiterals;
using report::reportFont;

namespace {

// Rounds to the nearest micrometre: a product that lands just below 34660 still gives 34660, where
// a plain conversion to int would give 34659.
constexpr int mm(double millimetres) { return int(std::lround(millimetres * 1000.0)); }
QRect box(double left, double top, double width, double height)
{
    return QRect(mm(left), mm(top), mm(width), mm(height));
}

const QColor Silver(192, 192, 192);
constexpr Qt::Alignment LeftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment RightMiddle = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment CentreMiddle = Qt::AlignHCenter | Qt::AlignVCenter;

// A4 is 210 mm wide; less two margins of 6.35 mm that leaves 197.3 mm. It has to change together
// with the page setup in the constructor.
constexpr int PrintableWidth = 197300;
// 0.75 pt, the weight of the footer rule and the signature lines.
constexpr int RuleWeight = 265;
// Neighbouring framed cells overlap by this much so that their borders coincide.
constexpr double CellOverlap = 0.26;

// The pointer returned is borrowed, for naming the shape or changing it later. Callers add the box
// before the text that stands on it.
report::Shape* addFilledBox(report::ElementContainer& band, const QRect& rect, const QColor& fill,
                            const QColor& outline, bool outlined = true)
{
    report::Shape* shape = band.addShape(rect);
    shape->setFillColor(fill);
    shape->setPenColor(outline);
    shape->setOutlined(outlined);
    return shape;
}

// A text inside a framed cell keeps a small distance from the cell's sides.
QRect cellText(const QRect& cell)
{
    // A cell from 0 to 6.35 mm gives its text the space from 0.40 to 5.95 mm; the height is
    // unchanged.
    return cell.adjusted(mm(0.4), 0, -mm(0.4), 0);
}

} // namespace

// Holds the report, the pipelines that feed it and the few elements that change at run time. The
// datasets and the owner are held by reference, so both must outlive this object. The pipelines
// are members because the report is given their addresses, which must stay valid while it prints.
struct PhMapReport::Private {
    ReportDatasets& datasets;
    ReportOwner& owner;
    std::unique_ptr<report::Report> report;

    // The numbers do not follow the printing order: 1 is the master, 2 the items, 3 the totals, 4
    // the legend and 5 the lots of the group header.
    DatasetPipeline ppBDEPipeline1;
    DatasetPipeline ppBDEPipeline2;
    DatasetPipeline ppBDEPipeline3;
    DatasetPipeline ppBDEPipeline4;
    DatasetPipeline ppBDEPipeline5;

    // The logo of the session's current company; tests and tools may point it elsewhere.
    LogoSource logoSource = [] { return LogotipoEmpresa().value_or(QImage()); };

    // Borrowed pointers, null until the build functions fill them. The event handlers and setters
    // use them without a check, so the constructor must have run the build function that sets each
    // one.
    report::Image* ppImage1 = nullptr;
    report::Label* ppStatus = nullptr;
    report::Label* ppLabel7 = nullptr;
    report::SystemVariable* ppSystemVariable1 = nullptr;
    report::Shape* ppShape18 = nullptr;
    report::DataText* ppDBText24 = nullptr;
    report::Region* ppRegionAssinatura = nullptr;

    // The user the footer prints: the master's USUARIO, or with no rows the log-on name as the
    // server gives it back (unquoted names are upper case).
    QString databaseUser() const
    {
        data::ClientDataset& master = datasets.cdsRelatorio();
        // The name comes from the master's current row; isEmpty() is asked only of an open
        // dataset.
        if (master.isActive() && !master.isEmpty())
            return master.fieldByName(u"USUARIO"_s).asString();
        data::Connection* connection = datasets.qRelatorio().connection();
        // A query without a connection gives an empty name.
        return connection ? connection->userName().toUpper() : QString();
    }

    Private(ReportDatasets& datasets, ReportOwner& owner)
        : datasets(datasets), owner(owner), report(std::make_unique<report::Report>()),
          ppBDEPipeline1(datasets.cdsRelatorio()), ppBDEPipeline2(datasets.cdsRelatorioItem()),
          ppBDEPipeline3(datasets.cdsTotal()), ppBDEPipeline4(datasets.cdsLegenda()),
          ppBDEPipeline5(datasets.cdsLotes())
    {
    }

    void buildPageHeader(report::Band& band);
    void buildGroupHeader(report::Band& band);
    void buildLots(report::ChildReport& lots);
    void buildItems(report::ChildReport& items);
    void buildTotals(report::ChildReport& totals);
    void buildLegend(report::ChildReport& legend);
    void buildPageFooter(report::Band& band);
};

// Lays out the logo, two title lines centred over the printable width and a framed box with three
// lines of captions and values. The logo's picture arrives later, in ppRelatorioBeforePrint(), and
// the final status text through setStatusCaption().
void PhMapReport::Private::buildPageHeader(report::Band& band)
{
    band.setName(u"ppHeaderBand1"_s);
    band.setHeightUm(mm(34.66));

    ppImage1 = band.add<report::Image>(box(0, 0, 44.98, 16.40));
    ppImage1->setName(u"ppImage1"_s);

    band.addLabel(u"Checagem de pH das Carcaças"_s, QRect(0, mm(1.2), PrintableWidth, mm(5.8)),
                  reportFont(14, true), Qt::AlignHCenter | Qt::AlignTop)->setName(u"ppLabel1"_s);
    band.addLabel(u"PSO/PHS"_s, QRect(0, mm(7.6), PrintableWidth, mm(5.8)), reportFont(14, true),
                  Qt::AlignHCenter | Qt::AlignTop)->setName(u"ppLabel2"_s);

    // The frame ends on the band's lower edge: 17.99 + 16.67 = 34.66.
    band.addShape(box(0, 17.99, 195.26, 16.67))->setName(u"ppShape1"_s);

    // Captions end at a common right edge; each value starts right after it on the same line.
    const double lineTop[] = {18.75, 23.95, 29.15};
    // The lines start 5.2 mm apart, which leaves 1.2 mm between them; the last one ends at 33.15,
    // inside the frame.
    const double lineHeight = 4.0;
    const double captionLeft = 1.0, captionRight = 25.0, valueLeft = 26.0;
    const char16_t* captions[] = {u"Linha Produção:", u"Data do Abate:", u"Situação:"};
    for (int i = 0; i < 3; ++i)
        band.addLabel(QString::fromUtf16(captions[i]),
                      box(captionLeft, lineTop[i], captionRight - captionLeft, lineHeight),
                      reportFont(8, true), RightMiddle)->setName(u"ppLabelCabecalho%1"_s.arg(i + 1));
    band.addDataText(u"DESCRICAO_LINHA"_s, box(valueLeft, lineTop[0], 80, lineHeight), reportFont(8), LeftMiddle)
        ->setName(u"ppDBTextLinha"_s);
    report::DataText* date = band.addDataText(u"DATA_ABATE"_s, box(valueLeft, lineTop[1], 40, lineHeight),
                                              reportFont(8), LeftMiddle);
    date->setName(u"ppDBTextDataAbate"_s);
    date->setDisplayFormat(u"dd/mm/yyyy"_s);
    band.addDataText(u"SITUACAO_FILTRO"_s, box(valueLeft, lineTop[2], 40, lineHeight), reportFont(8), LeftMiddle)
        ->setName(u"ppDBTextSituacao"_s);

    // Right-aligned to a common edge left of the "R10" box, growing leftwards with the text as far
    // as the value on the left of their line.
    const double rightEdge = 184.8;
    // "Status" stands here until setStatusCaption() replaces it. The box runs from 94.8 to 184.8
    // mm.
    ppStatus = band.addLabel(u"Status"_s, box(rightEdge - 90, lineTop[1], 90, lineHeight),
                             reportFont(8, false, true), RightMiddle);
    ppStatus->setName(u"ppStatus"_s);
    ppStatus->setAutoSize(true);
    report::DataText* sif = band.addDataText(u"SIF"_s, box(rightEdge - 90, lineTop[2], 90, lineHeight),
                                             reportFont(8, false, true), RightMiddle);
    sif->setName(u"ppDBTextSIF"_s);
    sif->setAutoSize(true);

    // The box lies 0.26 mm inside the corner of the frame: it spans 186.27 to 195.00 across and
    // 27.78 to 34.40 down, so the frame's right and bottom borders stay visible.
    const QRect r10 = box(195.26 - 8.73 - 0.26, 34.66 - 6.62 - 0.26, 8.73, 6.62);
    addFilledBox(band, r10, Silver, Silver, false)->setName(u"ppShapeR10"_s);
    band.addLabel(u"R10"_s, r10, reportFont(11, true), CentreMiddle)->setName(u"ppLabelR10"_s);
}

// Lays out the chamber's heading: a coloured bar on the first line, then two lines with dates and
// hours on the left and the head count and lots on the right. The lots come from a sub-report,
// whose dataset is filled by the band's own event.
void PhMapReport::Private::buildGroupHeader(report::Band& band)
{
    band.setName(u"ppGroupHeaderBand1"_s);
    band.setHeightUm(mm(14.29));

    report::Shape* frame = band.addShape(box(0, 0, 195.26, 14.29));
    frame->setName(u"ppShapeGrupo"_s);
    // The list of lots may need more than one row; the frame then follows the band's height and
    // still encloses it.
    frame->setStretchWithBand(true);

    // Line 1: the chamber on a silver bar, the maturation in a black box over its right end.
    addFilledBox(band, box(0, 0, 195.26, 5.03), Silver, Silver)->setName(u"ppShapeCamara"_s);
    band.addLabel(u"Câmara:"_s, box(1.0, 0, 15, 5.03), reportFont(9, true), LeftMiddle)->setName(u"ppLabelCamara"_s);
    band.addDataText(u"DESCRICAO_CAMARA"_s, box(16.0, 0, 130, 5.03), reportFont(9, true), LeftMiddle)
        ->setName(u"ppDBTextCamara"_s);
    // Starts at 154.78 mm and ends flush with the silver bar at 195.26; the chamber's description
    // stops before it, at 146.
    const QRect maturation = box(195.26 - 40.48, 0, 40.48, 5.03);
    addFilledBox(band, maturation, Qt::black, Qt::black)->setName(u"ppShapeMaturacao"_s);
    report::DataText* desc = band.addDataText(u"DESC_MATURACA"_s, maturation, reportFont(9, true), CentreMiddle);
    desc->setName(u"ppDBTextMaturacao"_s);
    desc->setTextColor(Qt::white);

    // The second line clears the bar, which ends at 5.03, and the third ends at 13.45, within the
    // band's 14.29 mm.
    const double line2 = 5.5, line3 = 9.45, lineHeight = 4.0;
    const double captionRight = 19.0, valueLeft = 20.0;
    band.addLabel(u"Fechamento:"_s, box(1.0, line2, captionRight - 1.0, lineHeight), reportFont(8, true), RightMiddle)
        ->setName(u"ppLabelFechamento"_s);
    report::DataText* closing = band.addDataText(u"DATA_FECHAMENTO_CAMARA"_s, box(valueLeft, line2, 32, lineHeight),
                                                 reportFont(8), LeftMiddle);
    closing->setName(u"ppDBTextFechamento"_s);
    // In this notation nn stands for minutes, since mm is already the month.
    closing->setDisplayFormat(u"dd/mm/yyyy hh:nn:ss"_s);
    band.addLabel(u"Abertura:"_s, box(1.0, line3, captionRight - 1.0, lineHeight), reportFont(8, true), RightMiddle)
        ->setName(u"ppLabelAbertura"_s);
    report::DataText* opening = band.addDataText(u"DATA_ABERTURA_CAMARA"_s, box(valueLeft, line3, 32, lineHeight),
                                                 reportFont(8), LeftMiddle);
    opening->setName(u"ppDBTextAbertura"_s);
    opening->setDisplayFormat(u"dd/mm/yyyy hh:nn:ss"_s);
    band.addLabel(u"Total Horas:"_s, box(55.0, line3, 18, lineHeight), reportFont(8, true), LeftMiddle)
        ->setName(u"ppLabelTotalHoras"_s);
    band.addDataText(u"TOTAL_HORAS"_s, box(73.0, line3, 20, lineHeight), reportFont(8), LeftMiddle)
        ->setName(u"ppDBTextTotalHoras"_s);

    // Right half.
    band.addLabel(u"Número de Meias Carcaças na Câmara:"_s, box(100.0, line2, 56, lineHeight), reportFont(8, true),
                  LeftMiddle)->setName(u"ppLabelMeiasCarcacas"_s);
    report::DataText* heads = band.addDataText(u"TOTAL_CABECAS_CAMARA"_s, box(156.0, line2, 14, lineHeight),
                                               reportFont(8), RightMiddle);
    heads->setName(u"ppDBTextTotalCabecas"_s);
    // A chamber with a count of zero shows an empty space after the caption rather than a 0.
    heads->setBlankWhenZero(true);
    band.addLabel(u"Identificação dos Lotes:"_s, box(100.0, line3, 36, lineHeight), reportFont(8, true), LeftMiddle)
        ->setName(u"ppLabelLotes"_s);
    // Raised by 0.38 mm so that the taller sub-report is centred on its caption: its box runs from
    // 9.07 to 13.83 and the caption's from 9.45 to 13.45, both with their middle at 11.45.
    report::SubReport* lots = band.addSubReport(box(135.0, line3 - 0.38, 47.89, 4.76));
    lots->setName(u"ppSubReport2"_s);
    buildLots(lots->report());
}

// Prints the lots of the current chamber in seven narrow columns. The flow goes across first, so
// the eighth lot opens a second row under the first lot.
void PhMapReport::Private::buildLots(report::ChildReport& lots)
{
    lots.setPipeline(&ppBDEPipeline5);
    lots.setColumns(7, mm(5.588), mm(3.81), 0);
    lots.setColumnFlow(report::ChildReport::ColumnFlow::AcrossThenDown);
    lots.columnHeader().setName(u"ppColumnHeaderBand1"_s);
    lots.columnFooter().setName(u"ppColumnFooterBand1"_s);
    report::Band& detail = lots.detail();
    detail.setName(u"ppDetailBand3"_s);
    detail.setHeightUm(mm(4.76));
    // The text takes the full column width of 5.588 mm, so a change to one width needs the same
    // change to the other.
    report::DataText* lot = detail.addDataText(u"LOTE"_s, box(0, 0, 5.588, 4.76), reportFont(7), RightMiddle);
    lot->setName(u"ppDBTextLote"_s);
    lot->setBlankWhenZero(true);
}

// Prints the items of the current master row as a framed table, repeated in three columns that are
// each filled downwards before the next begins. Headings and values are built from one list of
// cells, so that they share their edges.
void PhMapReport::Private::buildItems(report::ChildReport& items)
{
    items.setPipeline(&ppBDEPipeline2);
    // The cells take 63.50 mm (54.24 + 9.26) of each 66.04 mm column, which leaves a gap of 2.54
    // mm between neighbouring tables.
    items.setColumns(3, mm(66.04), 0, 0);
    items.setColumnFlow(report::ChildReport::ColumnFlow::DownThenAcross);
    items.columnFooter().setName(u"ppColumnFooterBand2"_s);

    struct Cell {
        double left, width;
        const char16_t* heading;
        Qt::Alignment headingAlign;
        const char16_t* field;
        Qt::Alignment valueAlign;
    };
    // Each left edge lies 0.26 or 0.27 mm before the end of the cell to its left, so that the
    // borders coincide: the first cell ends at 6.35 and the second starts at 6.09. A change to one
    // width moves the left edges of the cells after it.
    const Cell cells[] = {
        {0, 6.35, u"Lote", RightMiddle, u"LOTE", RightMiddle},
        {6.09, 9.53, u"Seq.", RightMiddle, u"SEQUENCIA_ABATE", RightMiddle},
        {15.35, 6.62, u"CL.", LeftMiddle, u"CLASSIFICACAO_RASTREABILIDADE", LeftMiddle},
        {21.70, 24.08, u"Número do Brinco", CentreMiddle, u"NUMERO_DIA", CentreMiddle},
        {45.51, 9.00, u"pH", RightMiddle, u"VALOR_PH", RightMiddle},
        {54.24, 9.26, u"Status", LeftMiddle, u"STATUS", RightMiddle},
    };

    report::Band& header = items.columnHeader();
    header.setName(u"ppColumnHeaderBand2"_s);
    header.setHeightUm(mm(7.14));
    report::Band& detail = items.detail();
    detail.setName(u"ppDetailBand5"_s);
    detail.setHeightUm(mm(3.18));
    int n = 0;
    for (const Cell& cell : cells) {
        ++n;
        // The cell is as high as the header band, 7.14 mm, and the item cells below match the
        // detail band's 3.18 mm, so the frames of successive rows touch.
        const QRect headCell = box(cell.left, 0, cell.width, 7.14);
        header.addShape(headCell)->setName(u"ppShapeTitulo%1"_s.arg(n));
        header.addLabel(QString::fromUtf16(cell.heading), cellText(headCell), reportFont(7, true, true),
                        cell.headingAlign)->setName(u"ppLabelTitulo%1"_s.arg(n));

        const QRect itemCell = box(cell.left, 0, cell.width, 3.18);
        report::Shape* shape = detail.addShape(itemCell);
        report::DataText* text = detail.addDataText(QString::fromUtf16(cell.field), cellText(itemCell),
                                                    reportFont(7), cell.valueAlign);
        // The fifth cell is VALOR_PH, printed with two decimals. The choice goes by position, so a
        // cell inserted before it must shift this number and the one below.
        if (n == 5)
            text->setDisplayFormat(u"#,0.00;-#,0.00"_s);
        // The STATUS cell keeps its own element names, and its shape and text are remembered
        // because ppDetailBand5BeforePrint() recolours them for each item.
        if (n == 6) {
            shape->setName(u"ppShape18"_s);
            text->setName(u"ppDBText24"_s);
            ppShape18 = shape;
            ppDBText24 = text;
        } else {
            shape->setName(u"ppShapeItem%1"_s.arg(n));
            text->setName(u"ppDBTextItem%1"_s.arg(n));
        }
    }
}

// Lays out the table of totals by status and, in its summary, what follows it: the grand total,
// the remark, the legend and the signatures. The rows come from the dataset that
// ppDetailBand1BeforePrint() fills, so that event has to run before this sub-report prints.
void PhMapReport::Private::buildTotals(report::ChildReport& totals)
{
    totals.setPipeline(&ppBDEPipeline3);

    report::Band& title = totals.title();
    title.setName(u"ppTitleBand1"_s);
    title.setHeightUm(mm(17.99));
    // The parts of the title stack without gaps: the heading ends at 7.14 + 6.35 = 13.49, where
    // the two cells start, and these end at 17.99, the band's height.
    const QRect heading = box(0, 7.14, 63.24, 6.35);
    addFilledBox(title, heading, Silver, Qt::black)->setName(u"ppShapeTotal"_s);
    title.addLabel(u"Total de Carcaças"_s, heading, reportFont(9, true), CentreMiddle)->setName(u"ppLabelTotal"_s);
    const QRect statusCell = box(0, 13.49, 41.80, 4.50);
    // Starts at 41.54 because of the overlap and ends at 63.24, flush with the heading above.
    const QRect quantityCell = box(41.80 - CellOverlap, 13.49, 21.70, 4.50);
    title.addShape(statusCell)->setName(u"ppShapeStatus"_s);
    title.addLabel(u"Status"_s, cellText(statusCell), reportFont(8), LeftMiddle)->setName(u"ppLabelStatus"_s);
    title.addShape(quantityCell)->setName(u"ppShapeQuantidade"_s);
    title.addLabel(u"Quantidade"_s, cellText(quantityCell), reportFont(7), RightMiddle)->setName(u"ppLabelQuantidade"_s);

    report::Band& detail = totals.detail();
    detail.setName(u"ppDetailBand2"_s);
    detail.setHeightUm(mm(3.44));
    // The rows have no frame of their own, just three vertical lines as high as the band, which
    // join from row to row into the table's sides and divider.
    for (double x : {0.0, 41.54, 62.97})
        detail.addLine(box(x, 0, 0, 3.44), report::Line::Position::Left);
    detail.addDataText(u"STATUS"_s, cellText(box(0, 0, 41.54, 3.44)), reportFont(7), LeftMiddle)
        ->setName(u"ppDBTextStatus"_s);
    detail.addDataText(u"QUANTIDADE"_s, cellText(box(41.54, 0, 62.97 - 41.54, 3.44)), reportFont(7), RightMiddle)
        ->setName(u"ppDBTextQuantidade"_s);

    report::Band& summary = totals.summary();
    summary.setName(u"ppSummaryBand2"_s);
    summary.setHeightUm(mm(53.45));
    // The framed box sits at the top of the summary and so closes the open bottom of the last row;
    // the line at 41.54 carries the column divider through it.
    summary.addShape(box(0, 0, 63.24, 4.50))->setName(u"ppShapeTotalGeral"_s);
    summary.addLine(box(41.54, 0, 0, 4.50), report::Line::Position::Left);
    report::DataCalc* sum = summary.addDataCalc(u"QUANTIDADE"_s, cellText(box(41.54, 0, 63.24 - 41.54, 4.50)),
                                                reportFont(7), RightMiddle);
    sum->setName(u"ppDBCalc1"_s);

    // The remark belongs to the chamber opening, so it reads the master pipeline.
    report::Memo* memo = summary.addMemo(u"OBSERVACAO_CHECAGEM_PH"_s, QRect(0, mm(6.62), PrintableWidth, mm(3.44)),
                                         reportFont(7));
    memo->setName(u"ppDBMemo1"_s);
    memo->setPipeline(&ppBDEPipeline1);

    // Starts at 12.97 mm: the memo's designed end at 6.62 + 3.44 = 10.06 plus a gap of 2.91.
    report::SubReport* legend = summary.addSubReport(QRect(0, mm(6.62 + 3.44 + 2.91), PrintableWidth, mm(13.23)));
    legend->setName(u"ppSubReport4"_s);
    legend->setKeepTogether(true);
    // A remark longer than one line makes the memo grow; the legend is tied to it and moves down
    // rather than being printed over.
    legend->setShiftRelativeTo(memo);
    buildLegend(legend->report());

    // By design it takes the last 14.02 mm of the band, from 39.43 to 53.45. The anchor ties it to
    // the bottom, so it stays there when the remark or the legend makes the band taller.
    ppRegionAssinatura = summary.addRegion(box(0, 53.45 - 14.02, 195.53, 14.02));
    ppRegionAssinatura->setName(u"ppRegionAssinatura"_s);
    ppRegionAssinatura->setAnchoredToBottom(true);
    // Hidden until setSignaturesVisible(true) is called; no event of the report changes it.
    ppRegionAssinatura->setVisible(false);
    struct Signature {
        double left, length;
        const char16_t* caption;
    };
    const Signature signatures[] = {
        {2.91, 60.59, u"Inspetor da garantia de Qualidade"},
        {69.05, 58.75, u"Supervisor da garantia da Qualidade"},
        {130.17, 64.05, u"Supervisor da Rastreabilidade"},
    };
    // Each caption is centred under its rule by sharing the rule's left edge and length, and
    // starts 0.4 mm below it.
    for (const Signature& s : signatures) {
        ppRegionAssinatura->addLine(box(s.left, 8.0, s.length, 0), report::Line::Position::Top, RuleWeight);
        ppRegionAssinatura->addLabel(QString::fromUtf16(s.caption), box(s.left, 8.4, s.length, 3.5), reportFont(8),
                                     Qt::AlignHCenter | Qt::AlignTop);
    }
}

// Prints the legend of pH ranges as a two-column table under a heading. Its dataset is opened by
// ppSummaryBand2BeforePrint(), the event of the band that holds this sub-report.
void PhMapReport::Private::buildLegend(report::ChildReport& legend)
{
    legend.setPipeline(&ppBDEPipeline4);

    report::Band& title = legend.title();
    title.setName(u"ppTitleBand3"_s);
    title.setHeightUm(mm(13.23));
    // The first 3.70 mm stay empty as a distance from what is above. The heading then ends at
    // 8.73, where the two cells start, and these reach the band's end at 13.23.
    const QRect heading = box(0, 3.70, 103.98, 5.03);
    addFilledBox(title, heading, Silver, Qt::black)->setName(u"ppShapeLegenda"_s);
    title.addLabel(u"Legenda"_s, heading, reportFont(9, true), CentreMiddle)->setName(u"ppLabelLegenda"_s);
    const QRect descCell = box(0, 8.73, 72.50, 4.50);
    const QRect phCell = box(72.50 - CellOverlap, 8.73, 31.75, 4.50);
    title.addShape(descCell)->setName(u"ppShapeDescricao"_s);
    title.addLabel(u"Descrição"_s, cellText(descCell), reportFont(8), LeftMiddle)->setName(u"ppLabelDescricao"_s);
    title.addShape(phCell)->setName(u"ppShapeDescricaoPH"_s);
    // This column's heading is a field, not a fixed text, so even the title needs the legend's
    // dataset to be open.
    title.addDataText(u"DESCRICAO_PH"_s, cellText(phCell), reportFont(8), RightMiddle)->setName(u"ppDBTextDescricaoPH"_s);

    report::Band& detail = legend.detail();
    detail.setName(u"ppDetailBand4"_s);
    detail.setHeightUm(mm(3.70));
    detail.addShape(box(0, 0, 103.98, 3.70))->setName(u"ppShapeLinhaLegenda"_s);
    detail.addDataText(u"DESCRICAO"_s, cellText(box(0, 0, 72.23, 3.70)), reportFont(7), LeftMiddle)
        ->setName(u"ppDBTextDescricao"_s);
    // Set at 72.23 mm, about where the title's second cell begins (72.50 - 0.26 = 72.24), so the
    // divider runs on from the title into the rows.
    detail.addLine(box(72.23, 0, 0, 3.70), report::Line::Position::Left);
    detail.addDataText(u"PH"_s, cellText(box(72.23, 0, 103.98 - 72.23, 3.70)), reportFont(7), RightMiddle)
        ->setName(u"ppDBTextPH"_s);
}

// Lays out the footer under a rule over the full printable width. The print date and its caption
// are kept in members, because ppHeaderBand1BeforePrint() shows or hides them.
void PhMapReport::Private::buildPageFooter(report::Band& band)
{
    band.setName(u"ppFooterBand1"_s);
    band.setHeightUm(mm(4.76));
    band.addLine(QRect(0, 0, PrintableWidth, 0), report::Line::Position::Top, RuleWeight)->setName(u"ppLine1"_s);
    const double top = 0.9, height = 3.6;
    band.addLabel(u"QUINTREL - Software"_s, box(0, top, 35, height), reportFont(8))->setName(u"ppLabel17"_s);
    band.addLabel(u"Usuario:"_s, box(40, top, 12, height), reportFont(8))->setName(u"ppNomeUsuario"_s);
    band.addDataText(u"USUARIO"_s, box(52, top, 40, height), reportFont(8))->setName(u"ppDBTextUsuario"_s);
    ppLabel7 = band.addLabel(u"Emissão:"_s, box(100, top, 13, height), reportFont(8));
    ppLabel7->setName(u"ppLabel7"_s);
    ppSystemVariable1 = band.addSystemVariable(report::SystemVariable::Kind::PrintDate, box(113, top, 20, height),
                                               reportFont(8));
    ppSystemVariable1->setName(u"ppSystemVariable1"_s);
    // Ends at 150 + 47.3 = 197.3 mm, the right edge of the printable width, to which the text is
    // aligned.
    band.addSystemVariable(report::SystemVariable::Kind::PageDescription, box(150, top, 47.3, height), reportFont(8),
                           Qt::AlignRight | Qt::AlignTop)->setName(u"ppSystemVariable2"_s);
}

// Builds the whole layout once and then connects the events; each run reuses the same elements.
// The master's rows drive the report. For a chamber, the header's event loads the lots, the
// detail's event loads the items and totals, and the event of the totals' summary loads the
// legend. The names given here and in the build functions are what element() looks up.
PhMapReport::PhMapReport(ReportDatasets& datasets, ReportOwner& owner, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(datasets, owner))
{
    report::Report& r = *d->report;
    r.setObjectName(u"ppRelatorio"_s);
    r.pageSetup() = report::PageSetup{}; // A4 portrait, 6.35 mm margins, "Report"
    r.setPipeline(&d->ppBDEPipeline1);
    r.setMaxDetailsPerPage(30);

    d->buildPageHeader(r.pageHeader());
    d->buildPageFooter(r.pageFooter());

    // The master's rows are grouped by chamber. Each chamber starts on a new page, and its header
    // is repeated when it runs on to another.
    report::Group& group = r.addGroup(u"ID_CAMARA"_s);
    group.setStartNewPage(true);
    group.setReprintHeader(true);
    d->buildGroupHeader(group.header());

    report::Band& detail = r.detail();
    detail.setName(u"ppDetailBand1"_s);
    detail.setHeightUm(mm(4.23));
    // The box is the designed size; the height of the printed table depends on the number of
    // items.
    report::SubReport* items = detail.addSubReport(box(0, 0, 189.18, 4.23));
    items->setName(u"ppSubReport3"_s);
    items->setKeepTogether(true);
    d->buildItems(items->report());

    report::Band& footer = group.footer();
    footer.setName(u"ppGroupFooterBand1"_s);
    footer.setHeightUm(mm(3.97));
    // The totals stand in the group's footer, after the chamber's details, because the detail's
    // event is what loads them.
    report::SubReport* totals = footer.addSubReport(box(0, 0, 188.12, 3.97));
    totals->setName(u"ppSubReport1"_s);
    totals->setKeepTogether(true);
    d->buildTotals(totals->report());

    // Files written from the pages name the report and, as its author, the database user.
    r.documentInfo().title = u"Checagem de pH das Carcaças"_s;
    // The author is set at the start of each run and not here, since the master may have no rows
    // yet when the report is built. The handlers capture this, which stays valid because a QObject
    // is neither copied nor moved.
    r.setBeforePrint([this] {
        d->report->documentInfo().author = d->databaseUser();
        ppRelatorioBeforePrint();
    });
    r.pageHeader().setBeforePrint([this] { ppHeaderBand1BeforePrint(); });
    group.header().setBeforePrint([this] { ppGroupHeaderBand1BeforePrint(); });
    detail.setBeforePrint([this] { ppDetailBand1BeforePrint(); });
    // This is the detail of the sub-report, so the handler runs for each item, unlike the one
    // above, which runs for each row of the master.
    items->report().detail().setBeforePrint([this] { ppDetailBand5BeforePrint(); });
    totals->report().summary().setBeforePrint([this] { ppSummaryBand2BeforePrint(); });
}

// Defined here, where Private is a complete type, as deleting it requires.
PhMapReport::~PhMapReport() = default;

// The const covers this object alone: the caller receives a report it can change.
report::Report& PhMapReport::report() const { return *d->report; }

report::Element* PhMapReport::element(const QString& name) const { return d->report->findElement(name); }

// The setting lasts across runs until the next call.
void PhMapReport::setSignaturesVisible(bool visible) { d->ppRegionAssinatura->setVisible(visible); }

bool PhMapReport::signaturesVisible() const { return d->ppRegionAssinatura->isVisible(); }

// The label sizes itself to the text and keeps its right edge, so a longer caption grows to the
// left.
void PhMapReport::setStatusCaption(const QString& caption) { d->ppStatus->setCaption(caption); }

QString PhMapReport::statusCaption() const { return d->ppStatus->caption(); }

// Builds the text without touching any report; the result is meant for setStatusCaption(). The
// description is used only when `byDestination` is true and is appended as it is, so an empty one
// leaves the text ending after the colon.
QString PhMapReport::statusCaption(bool byDestination, const QString& destinationDescription)
{
    if (byDestination)
        return u"Status apurado para o destino exportação: "_s + destinationDescription;
    return u"Status apurado conforme as procedências das carcaças"_s;
}

// Has to be called before the first run that loads the logo; once the image is tagged as loaded, a
// new source is not asked. An empty function gives an empty picture.
void PhMapReport::setLogoSource(LogoSource source) { d->logoSource = std::move(source); }

void PhMapReport::ppRelatorioBeforePrint()
{
    // The logo is read once for the life of the report: later runs keep the first picture, and a
    // load that failed is not tried again.
    report::Image& image = *d->ppImage1;
    // Tag 0 means not loaded yet. A hidden image is skipped without being tagged, so the logo is
    // loaded by the first run that finds it visible.
    if (!image.isVisible() || image.tag() != 0)
        return;
    // A failing lookup is an error like any other statement's and ends the run; the logo is
    // then tried again by the next run. Only a logo that is not a picture counts as no logo, and
    // that is settled for the life of the report.
    image.setPicture(d->logoSource ? d->logoSource() : QImage());
    // Set after the picture, so an exception from the source leaves the tag at 0 and the next run
    // asks again.
    image.setTag(1);
}

// Asks the owner each time the page header is about to print, and switches the caption and the
// date in the footer together, so that neither appears without the other.
void PhMapReport::ppHeaderBand1BeforePrint()
{
    const bool show = d->owner.imprimiDataEmissao();
    d->ppLabel7->setVisible(show);
    d->ppSystemVariable1->setVisible(show);
}

// Loads the lots before the header prints its sub-report. The pipeline reads the dataset's state
// at each call, so the re-opened dataset needs no new connection to the report.
void PhMapReport::ppGroupHeaderBand1BeforePrint()
{
    d->datasets.requeryLots(d->owner.situationIndex(), d->owner.destinationSwitch());
}

// Runs before the detail's sub-report prints the items. It also loads the totals, which the
// group's footer prints later; no other event here refreshes them, so the footer shows what the
// last detail left.
void PhMapReport::ppDetailBand1BeforePrint()
{
    d->datasets.requeryItemsAndTotals(d->owner.situationIndex(), d->owner.destinationSwitch());
}

// Colours the status cell for the item about to be printed. The engine moves the items' dataset
// itself through ppBDEPipeline2, so the dataset's current row is that item.
void PhMapReport::ppDetailBand5BeforePrint()
{
    // Both branches set both colours, so no line keeps the colours of the line before.
    const QString status = d->datasets.cdsRelatorioItem().fieldByName(u"STATUS"_s).asString();
    // The comparison is exact, including case and blanks: "OM" gives white text on red, while "om"
    // or "OM " gets black on white like any other value.
    if (status == u"OM"_s) {
        d->ppShape18->setFillColor(QColor(255, 0, 0));
        d->ppDBText24->setTextColor(Qt::white);
    } else {
        d->ppShape18->setFillColor(Qt::white);
        d->ppDBText24->setTextColor(Qt::black);
    }
}

// Loads the legend before the summary prints the sub-report that shows it. Unlike the other
// queries, it takes neither the situation nor the destination.
void PhMapReport::ppSummaryBand2BeforePrint()
{
    d->datasets.requeryLegend();
}

} // namespace phmap
