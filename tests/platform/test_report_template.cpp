// The report template format: settings, sections, placeholders, grouping and totals.

#include <QtTest>

#include "platform/report_template.h"

using platform::ReportData;
using platform::ReportTemplate;

// Each slot builds its own template and data, then checks one of three things: a static helper
// (format, expand, mirrorTables), or the fields parse fills in, or what fieldsUsed or html
// returns. No state passes between slots.
class TestReportTemplate : public QObject {
    Q_OBJECT
private slots:
    void settings();
    void faultsNameTheLine_data();
    void faultsNameTheLine();
    void format_data();
    void format();
    void expand_data();
    void expand();
    void fieldsUsedOnceEach();
    void derivedColumns();
    void columnsWithGroupsAndTotals();
    void rowSectionRepeatsPerRow();
    void crLfAndComments();
    void mirrorTables_data();
    void mirrorTables();
};

void TestReportTemplate::settings()
{
    ReportTemplate t;
    QString error;
    // The lowercase "a5" shows page names are read in any case. The indented line and the blank
    // line inside [title] show that title lines lose their leading blanks and that blank lines are
    // dropped.
    QVERIFY2(t.parse(QStringLiteral("# a comment\n"
                                    "table = rep_mahane\n"
                                    "page = a5\n"
                                    "orientation = Landscape\n"
                                    "margins = 5 6 7 8\n"
                                    "font = B Titr\n"
                                    "size = 9.5\n"
                                    "order = namfam, kh_mab\n"
                                    "group = hamkar\n"
                                    "pagenumbers = yes\n"
                                    "[title]\n"
                                    "  first {co_name}\n"
                                    "\n"
                                    "second\n"),
                     &error),
             qPrintable(error));
    // Parsed settings land in public fields. QMarginsF takes left, top, right, bottom, so "5 6 7
    // 8", read top first, compares as QMarginsF(8, 5, 6, 7).
    QCOMPARE(t.table, QStringLiteral("rep_mahane"));
    QCOMPARE(t.pageSize, QPageSize::A5);
    QCOMPARE(t.orientation, QPageLayout::Landscape);
    // top right bottom left, as in CSS
    QCOMPARE(t.margins, QMarginsF(8, 5, 6, 7));
    QCOMPARE(t.fontFamily, QStringLiteral("B Titr"));
    QCOMPARE(t.fontSize, 9.5);
    QCOMPARE(t.order, (QStringList{QStringLiteral("namfam"), QStringLiteral("kh_mab")}));
    QCOMPARE(t.group, QStringLiteral("hamkar"));
    QVERIFY(t.pageNumbers);
    QCOMPARE(t.title, (QStringList{QStringLiteral("first {co_name}"), QStringLiteral("second")}));

    // A template holding only its table shows the defaults the other settings fall back to.
    ReportTemplate d;
    QVERIFY(d.parse(QStringLiteral("table = t\n"), &error));
    QCOMPARE(d.pageSize, QPageSize::A4);
    QCOMPARE(d.orientation, QPageLayout::Portrait);
    QCOMPARE(d.margins, QMarginsF(10, 10, 10, 10));
    QVERIFY(!d.pageNumbers);
}

// Each row is a text that parse must refuse, paired with a fragment its error must hold. Mostly
// this is the line at fault, written as the message writes it. Faults that show only once all
// sections are read (columns beside a row section, totals without columns or with more cells than
// columns) name the first line. A bad format names the format, or the whole placeholder.
void TestReportTemplate::faultsNameTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");
    QTest::newRow("no table") << QStringLiteral("page = A4\n") << QStringLiteral("سطر 1");
    QTest::newRow("unknown setting") << QStringLiteral("table = t\ncolour = red\n") << QStringLiteral("سطر 2");
    QTest::newRow("not key=value") << QStringLiteral("table = t\nA4\n") << QStringLiteral("سطر 2");
    QTest::newRow("unknown page") << QStringLiteral("table = t\npage = B7\n") << QStringLiteral("سطر 2");
    QTest::newRow("bad orientation") << QStringLiteral("table = t\norientation = up\n") << QStringLiteral("سطر 2");
    QTest::newRow("margins of three") << QStringLiteral("table = t\nmargins = 1 2 3\n") << QStringLiteral("سطر 2");
    QTest::newRow("negative margin") << QStringLiteral("table = t\nmargins = -1\n") << QStringLiteral("سطر 2");
    QTest::newRow("font size") << QStringLiteral("table = t\nsize = 200\n") << QStringLiteral("سطر 2");
    QTest::newRow("table name with SQL") << QStringLiteral("table = t; drop table x\n") << QStringLiteral("سطر 1");
    QTest::newRow("unknown section") << QStringLiteral("table = t\n\n[body]\n") << QStringLiteral("سطر 3");
    // A section given twice fails at the second header, the template's fourth line.
    QTest::newRow("section twice") << QStringLiteral("table = t\n[row]\nx\n[row]\n") << QStringLiteral("سطر 4");
    QTest::newRow("column of one cell") << QStringLiteral("table = t\n[columns]\nonly\n") << QStringLiteral("سطر 3");
    QTest::newRow("column align") << QStringLiteral("table = t\n[columns]\na | {x} | 10% | up\n")
                                  << QStringLiteral("سطر 3");
    QTest::newRow("columns and row") << QStringLiteral("table = t\n[columns]\na | {x}\n[row]\n{x}\n")
                                     << QStringLiteral("سطر 1");
    QTest::newRow("totals without columns") << QStringLiteral("table = t\n[row]\n{x}\n[totals]\n{sum:x}\n")
                                            << QStringLiteral("سطر 1");
    QTest::newRow("more totals than columns") << QStringLiteral("table = t\n[columns]\na | {x}\n[totals]\n1 | 2\n")
                                              << QStringLiteral("سطر 1");
    QTest::newRow("unknown format") << QStringLiteral("table = t\n[row]\n{x:rial}\n") << QStringLiteral("rial");
    QTest::newRow("empty of a wrong word") << QStringLiteral("table = t\nempty = yes\n") << QStringLiteral("سطر 2");
    QTest::newRow("add without a name") << QStringLiteral("table = t\nadd = a + b\n") << QStringLiteral("سطر 2");
    QTest::newRow("add with SQL") << QStringLiteral("table = t\nadd = s: a + b); drop table t\n")
                                  << QStringLiteral("سطر 2");
    QTest::newRow("lookup without where") << QStringLiteral("table = t\nlookup = n: hamkar.h_namfam\n")
                                          << QStringLiteral("سطر 2");
    QTest::newRow("lookup with quote") << QStringLiteral("table = t\nlookup = n: h.f where k = \"x\"\n")
                                       << QStringLiteral("سطر 2");
    QTest::newRow("format on a field twice") << QStringLiteral("table = t\n[row]\n{x:money:fa}\n")
                                             << QStringLiteral("{x:money:fa}");
}

// The check is contains rather than equality, so only the fragment is fixed, not the wording
// around it.
void TestReportTemplate::faultsNameTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, where);
    ReportTemplate t;
    QString error;
    QVERIFY(!t.parse(text, &error));
    QVERIFY2(error.contains(where), qPrintable(error));
}

// A null value gives empty text under any format. Text with no format comes back as stored, blanks
// included. A whole double prints with no fraction.
void TestReportTemplate::format_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << QVariant() << QString() << QString();
    QTest::newRow("null money") << QVariant() << QStringLiteral("money") << QString();
    QTest::newRow("text as stored") << QVariant(QStringLiteral(" 03/07/15 ")) << QString()
                                    << QStringLiteral(" 03/07/15 ");
    QTest::newRow("whole double") << QVariant(1500000.0) << QString() << QStringLiteral("1500000");
    QTest::newRow("fraction") << QVariant(2.5) << QString() << QStringLiteral("2.5");
    QTest::newRow("integer") << QVariant(qint64(42)) << QString() << QStringLiteral("42");
    // money groups thousands with commas and keeps any fraction: -1234.5 gives -1,234.5. A numeric
    // string is read as a number first, and 100 has no group to part.
    QTest::newRow("money") << QVariant(1234567.0) << QStringLiteral("money") << QStringLiteral("1,234,567");
    QTest::newRow("money negative") << QVariant(-1234.5) << QStringLiteral("money") << QStringLiteral("-1,234.5");
    QTest::newRow("money of text") << QVariant(QStringLiteral("12000")) << QStringLiteral("money")
                                   << QStringLiteral("12,000");
    QTest::newRow("money hundred") << QVariant(100.0) << QStringLiteral("money") << QStringLiteral("100");
    // fa swaps ASCII digits for Persian ones and leaves the slashes. famoney groups as money does,
    // then swaps the digits.
    QTest::newRow("fa") << QVariant(QStringLiteral("03/07/15")) << QStringLiteral("fa")
                        << QString::fromUtf8("۰۳/۰۷/۱۵");
    QTest::newRow("famoney") << QVariant(12000.0) << QStringLiteral("famoney") << QString::fromUtf8("۱۲,۰۰۰");
}

void TestReportTemplate::format()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ReportTemplate::format(value, format), expected);
}

// The row column indexes into sample(). Fields are HTML-escaped, matched in any case, and a null
// field gives nothing.
void TestReportTemplate::expand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("field") << QStringLiteral("<b>{name}</b>") << 1 << QStringLiteral("<b>R&amp;D &lt;x&gt;</b>");
    QTest::newRow("field any case") << QStringLiteral("{NAME}") << 0 << QString::fromUtf8("علي");
    QTest::newRow("null field") << QStringLiteral("[{note}]") << 0 << QStringLiteral("[]");
    // The sum reads row 2's text "500" as a number: 1000 + 2000.5 + 500 = 3500.5. A third part
    // formats the result.
    QTest::newRow("sum") << QStringLiteral("{sum:amount}") << 0 << QStringLiteral("3500.5");
    QTest::newRow("sum money") << QStringLiteral("{sum:amount:money}") << 0 << QStringLiteral("3,500.5");
    QTest::newRow("count") << QStringLiteral("{count} rows") << 0 << QStringLiteral("3 rows");
    // The lines format turns each CR LF or LF into <br/>, drops the break after the last line,
    // keeps an empty line and escapes the text.
    QTest::newRow("lines, CR LF ends, last end dropped") << QStringLiteral("{lines:lines}") << 0
                                                         << QStringLiteral("a<br/>b &amp; c");
    QTest::newRow("lines, an empty line kept") << QStringLiteral("{lines:lines}") << 1
                                               << QStringLiteral("x<br/><br/>y");
    QTest::newRow("lines of a null") << QStringLiteral("[{lines:lines}]") << 2 << QStringLiteral("[]");
    QTest::newRow("lines of one line") << QStringLiteral("{name:lines}") << 1 << QStringLiteral("R&amp;D &lt;x&gt;");
    // Only braces around a name starting with a letter are placeholders. A blank inside, nothing
    // inside or a leading digit leaves the braces as text.
    QTest::newRow("braces that are not fields") << QStringLiteral("a { b } {} {1x}") << 0
                                                 << QStringLiteral("a { b } {} {1x}");
    // A signed number stays left to right in a right-to-left line: its sign before it.
    const QChar isolate(0x2066), end(0x2069);
    // Negative numbers are wrapped, after formatting, in U+2066 LEFT-TO-RIGHT ISOLATE and U+2069
    // POP DIRECTIONAL ISOLATE, so Persian digits and money groups fall inside the isolate too.
    QTest::newRow("negative count") << QStringLiteral("<td>{n}</td>") << 0
                                    << QStringLiteral("<td>") + isolate + QStringLiteral("-5") + end + QStringLiteral("</td>");
    QTest::newRow("negative money") << QStringLiteral("{n:money}") << 1 << isolate + QStringLiteral("-1,234.5") + end;
    QTest::newRow("negative in Persian digits") << QStringLiteral("{n:fa}") << 0
                                                << isolate + QString::fromUtf8("-۵") + end;
    // The sum of n is -5 + -1234.5 = -1239.5. Row 2's text with a word after the number adds
    // nothing, and it prints as stored, without isolates.
    QTest::newRow("negative sum") << QStringLiteral("{sum:n:money}") << 0 << isolate + QStringLiteral("-1,239.5") + end;
    QTest::newRow("a text beginning with a sign, as stored") << QStringLiteral("{n}") << 2
                                                             << QString::fromUtf8("-5 جلسه");
    QTest::newRow("a positive number as it is") << QStringLiteral("{amount:money}") << 1 << QStringLiteral("2,000.5");
}

namespace {
// Three rows over five columns give expand its cases: null notes, numbers stored as text, CR LF
// and bare LF endings, characters HTML must escape, and negatives as qint64, double and text.
ReportData sample()
{
    ReportData d;
    d.columns = {QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("note"), QStringLiteral("lines"),
                 QStringLiteral("n")};
    d.rows << QVariantList{QString::fromUtf8("علي"), 1000.0, QVariant(), QStringLiteral("a\r\nb & c\r\n"), qint64(-5)};
    d.rows << QVariantList{QStringLiteral("R&D <x>"), 2000.5, QStringLiteral("n"), QStringLiteral("x\n\ny"), -1234.5};
    d.rows << QVariantList{QStringLiteral("z"), QStringLiteral("500"), QVariant(), QVariant(), QString::fromUtf8("-5 جلسه")};
    return d;
}
} // namespace

void TestReportTemplate::expand()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, expected);
    const ReportData d = sample();
    QCOMPARE(ReportTemplate::expand(text, d, row, 0, d.rows.size()), expected);
}

void TestReportTemplate::fieldsUsedOnceEach()
{
    ReportTemplate t;
    QString error;
    QVERIFY2(t.parse(QStringLiteral("table = t\norder = b, C\ngroup = d\n[title]\n{a} {count}\n"
                                    "[columns]\nx | {A} {b:money}\ny | {sum:c}\n[totals]\n{count} | {sum:e}\n"),
                     &error),
             qPrintable(error));
    // count is no field, so it is not listed. Names are folded to lower case and kept once ({A}
    // and {a} are one). Section fields come in order of first use, and the group's d, used in no
    // section, comes last.
    QCOMPARE(t.fieldsUsed(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                          QStringLiteral("e"), QStringLiteral("d")}));
}

void TestReportTemplate::derivedColumns()
{
    ReportTemplate t;
    QString error;
    QVERIFY2(t.parse(QStringLiteral("table = t\nadd = total: a + b+c\n"
                                    "lookup = name: hamkar.h_namfam where h_autocode = who\n"
                                    "group = who\n[row]\n{total} {name} {d}\n"),
                     &error),
             qPrintable(error));
    // Each add or lookup line makes one derived column, in the order written. "a + b+c" splits the
    // same with or without blanks.
    QCOMPARE(t.derived.size(), 2);
    QCOMPARE(t.derived[0].name, QStringLiteral("total"));
    QCOMPARE(t.derived[0].addends, (QStringList{"a", "b", "c"}));
    // A lookup reads table.field, the key after where, and the row field after the equals sign
    // that the key is matched against.
    QCOMPARE(t.derived[1].table, QStringLiteral("hamkar"));
    QCOMPARE(t.derived[1].field, QStringLiteral("h_namfam"));
    QCOMPARE(t.derived[1].key, QStringLiteral("h_autocode"));
    QCOMPARE(t.derived[1].by, QStringLiteral("who"));
    // The work table must hold what the derived columns read, not the derived names.
    QCOMPARE(t.fieldsUsed(), (QStringList{"d", "who", "a", "b", "c"}));
}

void TestReportTemplate::columnsWithGroupsAndTotals()
{
    ReportTemplate t;
    QString error;
    // [group] heads each run of equal who, [grouptotals] closes it, and [totals] closes the
    // report. An amount column's fourth cell sets its alignment.
    QVERIFY2(t.parse(QStringLiteral("table = t\ngroup = who\n"
                                    "[columns]\nنام | {who} | 40%\nمبلغ | {amount:money} | 60% | left\n"
                                    "[group]\nهمکار {who}\n"
                                    "[grouptotals]\nجمع {who} | {sum:amount:money}\n"
                                    "[totals]\nجمع کل {count} | {sum:amount:money}\n"),
                     &error),
             qPrintable(error));
    ReportData d;
    d.columns = {QStringLiteral("who"), QStringLiteral("amount")};
    d.rows << QVariantList{QStringLiteral("A"), 1000.0} << QVariantList{QStringLiteral("A"), 2000.0}
           << QVariantList{QStringLiteral("B"), 500.0};
    const QString html = t.html(d);
    // Group A: its head, two rows, its total; then group B; then the grand total.
    const QStringList marks = {QString::fromUtf8("همکار A"), QStringLiteral("1,000"), QStringLiteral("2,000"),
                               QString::fromUtf8("جمع A"),  QStringLiteral("3,000"), QString::fromUtf8("همکار B"),
                               QString::fromUtf8("جمع B"),  QString::fromUtf8("جمع کل 3"), QStringLiteral("3,500")};
    // Each search starts where the last match ended, so finding every mark proves their order. A's
    // total is 1000 + 2000 = 3,000, and the grand total is 3,500 over 3 rows.
    qsizetype at = 0;
    for (const QString &m : marks) {
        const qsizetype found = html.indexOf(m, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1 not after %2 in %3").arg(m).arg(at).arg(html)));
        at = found + m.size();
    }
    // The column labels form a thead, 40% becomes a width attribute, and the table is right to
    // left.
    QVERIFY(html.contains(QStringLiteral("<thead>")));
    QVERIFY(html.contains(QStringLiteral("width=\"40%\"")));
    QVERIFY(html.contains(QStringLiteral("align=\"left\"")));
    QVERIFY(html.contains(QStringLiteral("dir=\"rtl\"")));
}

void TestReportTemplate::rowSectionRepeatsPerRow()
{
    ReportTemplate t;
    QString error;
    QVERIFY(t.parse(QStringLiteral("table = t\n[head]\nH{name}\n[row]\n<p>r:{name}</p>\n[foot]\nF{name}/{count}\n"),
                    &error));
    const QString html = t.html(sample());
    QVERIFY(html.contains(QString::fromUtf8("Hعلي")));
    // The row section repeats once per row of sample(), three times, in data order. The head is
    // written once, with the first row's fields.
    QCOMPARE(html.count(QStringLiteral("<p>r:")), 3);
    QVERIFY(html.indexOf(QString::fromUtf8("r:علي")) < html.indexOf(QStringLiteral("r:R&amp;D")));
    // Outside the body the fields are those of the first row.
    QVERIFY(html.contains(QString::fromUtf8("Fعلي/3")));
}

void TestReportTemplate::crLfAndComments()
{
    ReportTemplate t;
    QString error;
    // CR is stripped from every line end, and a comment line is dropped even when indented or
    // inside a section, so the title is exactly "T".
    QVERIFY2(t.parse(QStringLiteral("table = t\r\n  # indented comment\r\n[title]\r\nT\r\n# not a title\r\n"),
                     &error),
             qPrintable(error));
    QCOMPARE(t.title, QStringList{QStringLiteral("T")});
}

// mirrorTables reverses the cells within each table row and changes nothing else. Rows outside a
// table stay as written.
void TestReportTemplate::mirrorTables_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no table") << QStringLiteral("<p>a</p><tr><td>x</td><td>y</td></tr>")
                              << QStringLiteral("<p>a</p><tr><td>x</td><td>y</td></tr>");
    // A cell moves whole, with its attributes. The newline between the two cells is not kept,
    // while those around the row are.
    QTest::newRow("cells reversed")
        << QStringLiteral("<table dir=\"rtl\">\n<tr><td>1</td>\n<td colspan=\"2\">2</td></tr>\n</table>")
        << QStringLiteral("<table dir=\"rtl\">\n<tr><td colspan=\"2\">2</td><td>1</td></tr>\n</table>");
    // Header cells are reversed like data cells, and tags keep their case.
    QTest::newRow("headers too, case kept")
        << QStringLiteral("<TABLE><thead><TR><TH>a</TH><th>b</th></TR></thead><tr><td>1</td><td>2</td></tr></TABLE>")
        << QStringLiteral("<TABLE><thead><TR><th>b</th><TH>a</TH></TR></thead><tr><td>2</td><td>1</td></tr></TABLE>");
    QTest::newRow("ltr table kept")
        << QStringLiteral("<table dir='ltr'><tr><td>1</td><td>2</td></tr></table>")
        << QStringLiteral("<table dir='ltr'><tr><td>1</td><td>2</td></tr></table>");
    // A nested table is mirrored within its own cell, and the outer cell holding it moves whole.
    QTest::newRow("nested")
        << QStringLiteral("<table><tr><td>A<table><tr><td>x</td><td>y</td></tr></table></td><td>B</td></tr></table>")
        << QStringLiteral("<table><tr><td>B</td><td>A<table><tr><td>y</td><td>x</td></tr></table></td></tr></table>");
    // A cell with no closing tag ends where the next cell or the row's end begins.
    QTest::newRow("unclosed cells")
        << QStringLiteral("<table><tr><td>1<td>2</tr></table>")
        << QStringLiteral("<table><tr><td>2<td>1</tr></table>");
}

void TestReportTemplate::mirrorTables()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(ReportTemplate::mirrorTables(html), expected);
}

QTEST_MAIN(TestReportTemplate)
#include "test_report_template.moc"
