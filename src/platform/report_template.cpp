/*
 * Turns a line-based report template into settings and text sections, then fills those sections
 * from a table of rows to build right-to-left HTML. parse() reads the text section by section and
 * checks every placeholder's format; parts() cuts the rows into runs of equal group value and
 * passes each section through expand(), which puts a row's field, or a sum or count over a run of
 * rows, through format() in place of each placeholder. fieldsUsed() lists the source fields a
 * parsed template reads. mirrorTables() works on finished HTML on its own, reversing the cells of
 * each row in tables not marked left to right.
 */
#include "platform/report_template.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Group 1 is the name, group 2 a field or format, group 3 a format of letters and underscores
// only. Brace text that does not match, such as {a b}, stays as literal text. Built once and
// shared.
const QRegularExpression &placeholder()
{
    // {field}, {field:format}, {sum:field}, {sum:field:format}, {count}
    static const QRegularExpression re(QStringLiteral(
        "\\{([A-Za-z_][A-Za-z0-9_]*)(?::([A-Za-z_][A-Za-z0-9_]*))?(?::([A-Za-z_]+))?\\}"));
    return re;
}

// The formats parse() accepts: format() acts on money, fa and famoney, and expand() on lines.
const QStringList &knownFormats()
{
    static const QStringList formats = {QStringLiteral("money"), QStringLiteral("fa"),
                                        QStringLiteral("famoney"), QStringLiteral("lines")};
    return formats;
}

// A value of several lines (CR LF, LF or CR ends) as HTML lines; trailing line ends dropped.
QString linesHtml(const QString &value)
{
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (v.endsWith(QLatin1Char('\n')))
        v.chop(1);
    // For a, CR LF, b, LF, LF the text becomes a LF b and then a<br/>b; each line is escaped
    // alone, so the breaks are the only markup.
    QStringList lines = v.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = l.toHtmlEscaped();
    return lines.join(QStringLiteral("<br/>"));
}

// An error message with the 1-based line number n in front of the text.
QString line(int n, const QString &what) { return QStringLiteral("سطر %1: %2").arg(n).arg(what); }

QString toPersianDigits(QString text)
{
    // Only ASCII 0 to 9 change, to U+06F0 to U+06F9 in the same order, so 7 becomes U+06F7; signs,
    // commas and dots stay.
    for (QChar &c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - '0'));
    return text;
}

// Only values held as numeric types count; a string of digits is not a number here, so format()
// shows it as it is, leading zeros included.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Whole numbers without a fraction; other numbers with up to six places, trailing zeros
// dropped. Never the exponent form.
QString plainNumber(double d)
{
    // The cast is reached only for whole values below 1e15 in size, so it is exact; 3.0 prints as
    // 3.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    // Fixed notation with six places, then trimmed: 2.5 gives 2.500000 and then 2.5; anything past
    // six places is rounded.
    QString s = QString::number(d, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString grouped(const QString &plain)
{
    const int dot = plain.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? plain : plain.left(dot);
    const QString fraction = dot < 0 ? QString() : plain.mid(dot);
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    // Commas go in every three digits from the right; each insert lies left of the earlier ones,
    // so their positions still hold. 1234567.5 gives 1,234,567.5 and -1234 gives -1,234.
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// A signed number laid out left to right whatever stands around it: in a right-to-left line
// the bidirectional rules would put its sign after it ("5-"). The isolate keeps the number one
// run, its sign before it, in preview, print and PDF alike.
QString signedNumberInLine(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[-+][0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}][0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669},.]*$"));
    // A sign, a digit, then digits, commas and dots, in ASCII, U+06F0 to U+06F9 or U+0660 to
    // U+0669; unsigned numbers and other text pass unchanged.
    if (!number.match(text).hasMatch())
        return text;
    return QChar(0x2066) + text + QChar(0x2069);   // left-to-right isolate ... its end
}

double numberOf(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    // Goes through the text, so a string holding a number counts like the number; null and text
    // that does not parse give 0, which adds nothing to a sum.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Table, row and cell tags of a page and the text between them, for mirrorTables().
class Mirror {
public:
    // Lists each table, tr, td and th tag in order with its offsets, whether it closes, its
    // lower-case name and whether it carries dir=ltr. Other tags and all text stay in s and are
    // copied between tags. The input is held by reference, so it must outlive the Mirror.
    explicit Mirror(const QString &html) : s(html)
    {
        static const QRegularExpression tag(QStringLiteral("<(/?)(table|tr|td|th)\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression ltr(QStringLiteral("\\bdir\\s*=\\s*[\"']?ltr"),
                                            QRegularExpression::CaseInsensitiveOption);
        auto it = tag.globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            toks.append({int(m.capturedStart()), int(m.capturedEnd()), !m.captured(1).isEmpty(),
                         m.captured(2).toLower(), ltr.match(m.captured(0)).hasMatch()});
        }
    }

    // The top level never stops, so the whole input is copied.
    QString run() { return content(Top); }

private:
    // start and end are offsets in s of the tag's first character and just past its last.
    struct Tok {
        int start, end;
        bool close;
        QString name;
        bool ltr;
    };
    enum Level { Top, Table, Cell };

    // A table body stops at its </table>; a cell stops at any closing tag or any tr, td or th
    // opening, so a cell left unclosed ends at the next cell or row. An opening table stops
    // neither, since a nested table is read whole.
    bool stops(const Tok &t, Level level) const
    {
        if (level == Table)
            return t.close && t.name == QLatin1String("table");
        if (level == Cell)
            return t.close || t.name != QLatin1String("table");   // any row/cell tag of the outer table
        return false;
    }

    // Everything before pos has been written; returns the text up to at and moves pos there.
    QString upTo(int at)
    {
        const QString text = s.mid(pos, at - pos);
        pos = at;
        return text;
    }

    QString content(Level level)
    {
        QString out;
        while (k < toks.size()) {
            const Tok t = toks.at(k);
            if (stops(t, level))
                return out + upTo(t.start);
            // The table's ltr flag is pushed for the rows inside it and popped after, so each
            // nested table follows its own dir.
            if (!t.close && t.name == QLatin1String("table")) {
                out += upTo(t.end);
                ++k;
                ltrTables.append(t.ltr);
                out += content(Table);
                ltrTables.removeLast();
                // k now stands on this table's </table> unless the input ended first.
                if (k < toks.size()) {   // </table>
                    out += upTo(toks.at(k).end);
                    ++k;
                }
            } else if (!t.close && t.name == QLatin1String("tr") && !ltrTables.isEmpty()) {
                out += upTo(t.end);
                ++k;
                out += row();
            } else {
                // The tag's text is not taken here; it goes out with the next upTo().
                ++k;   // passes through as text
            }
        }
        // Reached only at the top level or when the tags run out; the rest of the input is copied.
        return out + upTo(int(s.size()));
    }

    // Reads the cells of a row whose opening tag is already written, up to the row's end, the next
    // row or the table's end. Text before the first cell stays in front; text between later cells
    // is taken and not written.
    QString row()
    {
        QString before;
        QStringList cells;
        while (k < toks.size()) {
            const Tok u = toks.at(k);
            if ((u.close && (u.name == QLatin1String("tr") || u.name == QLatin1String("table")))
                || (!u.close && u.name == QLatin1String("tr")))
                break;
            if (!u.close && (u.name == QLatin1String("td") || u.name == QLatin1String("th"))) {
                const QString gap = upTo(u.start);
                if (cells.isEmpty())
                    before += gap;
                QString cell = upTo(u.end);
                ++k;
                cell += content(Cell);
                // A cell keeps its own closing tag; a cell cut short by the next cell has none.
                if (k < toks.size() && toks.at(k).close && toks.at(k).name == u.name) {
                    cell += upTo(toks.at(k).end);
                    ++k;
                }
                cells << cell;
                continue;
            }
            // Other tags in the row, such as a stray </td>, are skipped, and their text goes with
            // whatever upTo() runs next.
            ++k;
        }
        // Cells A, B, C in a table without dir=ltr are written C, B, A; the row's opening tag
        // stays first.
        if (!ltrTables.last())
            std::reverse(cells.begin(), cells.end());
        QString out = before + cells.join(QString());
        if (k < toks.size() && toks.at(k).close && toks.at(k).name == QLatin1String("tr")) {
            out += upTo(toks.at(k).end);
            ++k;
        }
        return out;
    }

    const QString &s;
    QList<Tok> toks;
    // One flag per open table, innermost last.
    QList<bool> ltrTables;
    // The next token to read.
    int k = 0;
    int pos = 0;
};

} // namespace

QString ReportTemplate::mirrorTables(const QString &html) { return Mirror(html).run(); }

int ReportData::indexOf(const QString &field) const
{
    // The first column whose name matches case-insensitively; -1 when none does.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportData::value(int row, const QString &field) const
{
    const int c = indexOf(field);
    // An unknown field or a row out of range gives a null QVariant, which format() shows as empty.
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows.at(row).value(c);
}

QString ReportTemplate::format(const QVariant &value, const QString &format)
{
    // Null shows as nothing whatever the format.
    if (value.isNull())
        return {};
    QString text;
    if (format == QLatin1String("money") || format == QLatin1String("famoney")) {
        // Money goes through numberOf(), so text holding a number is grouped too and other text
        // becomes 0: 1234567 gives 1,234,567.
        text = grouped(plainNumber(numberOf(value)));
    } else if (isNumber(value)) {
        // A double 3.0 shows as 3 and 0.1 as 0.1, never in exponent form.
        text = plainNumber(value.toDouble());
    } else {
        text = value.toString();
    }
    // Digits change after grouping, so famoney puts ASCII commas and dots between Persian digits.
    if (format == QLatin1String("fa") || format == QLatin1String("famoney"))
        text = toPersianDigits(text);
    return text;
}

// Text outside placeholders is copied as it is, so the template is HTML, while each value is
// escaped. row picks the row for field placeholders; from to to, end excluded, is the run that
// count and sum cover.
QString ReportTemplate::expand(const QString &text, const ReportData &data, int row, int from, int to)
{
    QString out;
    qsizetype last = 0;
    auto it = placeholder().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString first = m.captured(1);
        QString value;
        // count is the run's length, never below 0: rows 3 to 7 give 4. With a second part, as in
        // {count:fa}, it is read as a field named count.
        if (first == QLatin1String("count") && m.captured(2).isEmpty()) {
            value = QString::number(qMax(0, to - from));
        } else if (first == QLatin1String("sum") && !m.captured(2).isEmpty()) {
            double sum = 0;
            // Rows out of range give null, which adds 0.
            for (int r = from; r < to; ++r)
                sum += numberOf(data.value(r, m.captured(2)));
            value = format(QVariant(sum), m.captured(3));
        } else {
            value = format(data.value(row, first), m.captured(2));
        }
        // A sum's format is its third part; any other placeholder's is its second.
        const bool sum = first == QLatin1String("sum") && !m.captured(2).isEmpty();
        if ((sum ? m.captured(3) : m.captured(2)) == QLatin1String("lines"))
            out += linesHtml(value);
        else
            out += signedNumberInLine(value).toHtmlEscaped();
    }
    out += text.mid(last);
    return out;
}

bool ReportTemplate::parse(const QString &text, QString *error)
{
    *this = ReportTemplate();
    // Writes the message only when the caller gave somewhere to write it, and returns false, so
    // every check can return it directly.
    auto fail = [&](int n, const QString &what) {
        if (error)
            *error = line(n, what);
        return false;
    };

    enum Section { Settings, Title, Head, Columns, Row, GroupHead, GroupTotals, GroupFoot, Totals, Foot };
    static const QList<QPair<QString, Section>> sectionNames = {
        {QStringLiteral("title"), Title},         {QStringLiteral("head"), Head},
        {QStringLiteral("columns"), Columns},     {QStringLiteral("row"), Row},
        {QStringLiteral("group"), GroupHead},     {QStringLiteral("grouptotals"), GroupTotals},
        {QStringLiteral("groupfoot"), GroupFoot}, {QStringLiteral("totals"), Totals},
        {QStringLiteral("foot"), Foot},
    };
    // Lines before the first [section] are settings; each later line goes to the section named
    // last.
    Section section = Settings;
    QList<Section> seen;
    // Split on LF; the CR a CR LF end leaves behind is removed below.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        // A comment line is dropped in every section, text sections included.
        if (trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Names are trimmed and case-insensitive: [ Group ] names group.
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            bool found = false;
            for (const auto &s : sectionNames)
                if (s.first == name) {
                    section = s.second;
                    found = true;
                }
            if (!found)
                return fail(n, QStringLiteral("بخش ناشناخته [%1]").arg(name));
            // Each section comes once; naming it again fails even when the first one was empty.
            if (seen.contains(section))
                return fail(n, QStringLiteral("بخش [%1] دو بار آمده است").arg(name));
            seen << section;
            continue;
        }
        // Splits the untrimmed line on | and trims each cell, for [columns] and the totals
        // sections.
        auto cells = [&]() {
            QStringList c = raw.split(QLatin1Char('|'));
            for (QString &s : c)
                s = s.trimmed();
            return c;
        };
        switch (section) {
        case Settings: {
            if (trimmed.isEmpty())
                break;
            // Split at the first =, so a value may itself hold =.
            const int eq = trimmed.indexOf(QLatin1Char('='));
            if (eq < 0)
                return fail(n, QStringLiteral("انتظار «نام = مقدار»"));
            const QString key = trimmed.left(eq).trimmed().toLower();
            const QString value = trimmed.mid(eq + 1).trimmed();
            if (key == QLatin1String("table")) {
                static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                if (!name.match(value).hasMatch())
                    return fail(n, QStringLiteral("نام جدول «%1» درست نيست").arg(value));
                table = value;
            } else if (key == QLatin1String("page")) {
                static const QList<QPair<QString, QPageSize::PageSizeId>> sizes = {
                    {QStringLiteral("A3"), QPageSize::A3}, {QStringLiteral("A4"), QPageSize::A4},
                    {QStringLiteral("A5"), QPageSize::A5}, {QStringLiteral("A6"), QPageSize::A6},
                    {QStringLiteral("Letter"), QPageSize::Letter}};
                bool found = false;
                for (const auto &s : sizes)
                    if (s.first.compare(value, Qt::CaseInsensitive) == 0) {
                        pageSize = s.second;
                        found = true;
                    }
                if (!found)
                    return fail(n, QStringLiteral("اندازه کاغذ «%1» شناخته نيست").arg(value));
            } else if (key == QLatin1String("orientation")) {
                if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                    orientation = QPageLayout::Portrait;
                else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                    orientation = QPageLayout::Landscape;
                else
                    return fail(n, QStringLiteral("جهت کاغذ portrait يا landscape است"));
            } else if (key == QLatin1String("margins")) {
                QList<qreal> mm;
                for (const QString &part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    const qreal v = part.toDouble(&ok);
                    // Each part must parse and be zero or more.
                    if (!ok || v < 0)
                        return fail(n, QStringLiteral("حاشيه «%1» عدد نيست").arg(part));
                    mm << v;
                }
                // One number sets all four sides. Four are read top, right, bottom, left and
                // passed to QMarginsF, which takes left, top, right, bottom: 10 20 30 40 gives
                // left 40, top 10, right 20, bottom 30.
                if (mm.size() == 1)
                    margins = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
                else if (mm.size() == 4)   // top right bottom left, as in CSS
                    margins = QMarginsF(mm[3], mm[0], mm[1], mm[2]);
                else
                    return fail(n, QStringLiteral("حاشيه يک عدد يا چهار عدد است"));
            } else if (key == QLatin1String("font")) {
                if (value.isEmpty())
                    return fail(n, QStringLiteral("نام قلم خالي است"));
                fontFamily = value;
            } else if (key == QLatin1String("size")) {
                bool ok = false;
                fontSize = value.toDouble(&ok);
                // 4 to 72 inclusive.
                if (!ok || fontSize < 4 || fontSize > 72)
                    return fail(n, QStringLiteral("اندازه قلم «%1» درست نيست").arg(value));
            } else if (key == QLatin1String("order")) {
                // A later order line replaces the earlier one.
                order.clear();
                for (const QString &f : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    order << f.trimmed();
            } else if (key == QLatin1String("group")) {
                // Any value is taken; an empty one turns grouping off in parts().
                group = value;
            } else if (key == QLatin1String("add") || key == QLatin1String("lookup")) {
                static const QRegularExpression addRe(QStringLiteral(
                    "^([A-Za-z_]\\w*)\\s*:\\s*([A-Za-z_]\\w*(?:\\s*\\+\\s*[A-Za-z_]\\w*)*)$"));
                static const QRegularExpression lookupRe(QStringLiteral(
                    "^([A-Za-z_]\\w*)\\s*:\\s*([A-Za-z_]\\w*)\\.([A-Za-z_]\\w*)\\s+where\\s+"
                    "([A-Za-z_]\\w*)\\s*=\\s*([A-Za-z_]\\w*)$"));
                Derived d;
                if (key == QLatin1String("add")) {
                    const auto m = addRe.match(value);
                    if (!m.hasMatch())
                        return fail(n, QStringLiteral("«add = نام: فيلد + فيلد»"));
                    d.name = m.captured(1);
                    for (const QString &f : m.captured(2).split(QLatin1Char('+')))
                        d.addends << f.trimmed();
                } else {
                    const auto m = lookupRe.match(value);
                    if (!m.hasMatch())
                        return fail(n, QStringLiteral("«lookup = نام: جدول.فيلد where کليد = فيلد»"));
                    // The five parts of name: table.field where key = field fill the Derived in
                    // order, with no addends.
                    d = {m.captured(1), {}, m.captured(2), m.captured(3), m.captured(4), m.captured(5)};
                }
                derived << d;
            } else if (key == QLatin1String("empty")) {
                if (value.compare(QLatin1String("print"), Qt::CaseInsensitive) != 0
                    && value.compare(QLatin1String("refuse"), Qt::CaseInsensitive) != 0)
                    return fail(n, QStringLiteral("empty = print يا refuse"));
                printEmpty = value.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0;
            } else if (key == QLatin1String("pagenumbers")) {
                // Only yes turns numbers on; any other value turns them off without an error.
                pageNumbers = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
            } else {
                return fail(n, QStringLiteral("تنظيم ناشناخته «%1»").arg(key));
            }
            break;
        }
        case Title:
            if (!trimmed.isEmpty())
                title << trimmed;
            break;
        // Text sections keep each line untrimmed, blank ones too, each ending in LF.
        case Head: head += raw + QLatin1Char('\n'); break;
        case Row: row += raw + QLatin1Char('\n'); break;
        case GroupHead: groupHead += raw + QLatin1Char('\n'); break;
        case GroupFoot: groupFoot += raw + QLatin1Char('\n'); break;
        case Foot: foot += raw + QLatin1Char('\n'); break;
        case Columns: {
            if (trimmed.isEmpty())
                break;
            const QStringList c = cells();
            // heading | cell, then an optional width and alignment: 2 to 4 cells.
            if (c.size() < 2 || c.size() > 4)
                return fail(n, QStringLiteral("ستون: «عنوان | خانه | پهنا | جهت»"));
            // value() gives an empty string for a width or alignment left out.
            Column col{c.at(0), c.at(1), c.value(2), c.value(3).toLower()};
            if (!col.align.isEmpty() && col.align != QLatin1String("right")
                && col.align != QLatin1String("left") && col.align != QLatin1String("center"))
                return fail(n, QStringLiteral("جهت ستون right، left يا center است"));
            columns << col;
            break;
        }
        case Totals:
        case GroupTotals:
            if (trimmed.isEmpty())
                break;
            (section == Totals ? totals : groupTotals) = cells();
            break;
        }
    }

    if (table.isEmpty())
        return fail(1, QStringLiteral("نام جدول (table = ...) نيامده است"));
    if (!columns.isEmpty() && !row.trimmed().isEmpty())
        return fail(1, QStringLiteral("[columns] و [row] با هم نمي‌آيند"));
    if (columns.isEmpty() && (!totals.isEmpty() || !groupTotals.isEmpty()))
        return fail(1, QStringLiteral("[totals] فقط با [columns] مي‌آيد"));
    // Fewer totals cells than columns is allowed; the missing cells stay empty.
    if (totals.size() > columns.size() || groupTotals.size() > columns.size())
        return fail(1, QStringLiteral("خانه‌هاي جمع بيش از ستون‌ها است"));
    // Formats are checked here so that a misspelt one is a template fault, not a blank.
    QStringList texts = title;
    texts << head << row << groupHead << groupFoot << foot << totals << groupTotals;
    for (const Column &c : std::as_const(columns))
        texts << c.cell << c.heading;
    for (const QString &t : std::as_const(texts)) {
        auto it = placeholder().globalMatch(t);
        while (it.hasNext()) {
            const auto m = it.next();
            const bool sum = m.captured(1) == QLatin1String("sum") && !m.captured(2).isEmpty();
            const QString fmt = sum ? m.captured(3) : m.captured(2);
            // Only a sum may have three parts, so {price:fa:x} fails.
            if (!sum && !m.captured(3).isEmpty())
                return fail(1, QStringLiteral("«%1» درست نيست").arg(m.captured(0)));
            // lines passes this check although format() leaves it alone; expand() handles it.
            if (!fmt.isEmpty() && !knownFormats().contains(fmt))
                return fail(1, QStringLiteral("قالب «%1» در %2 شناخته نيست").arg(fmt, m.captured(0)));
        }
    }
    return true;
}

// Collects each field the template reads, once case-insensitively, in first-use order: placeholder
// fields (a sum's field, not the word sum; never a bare count), then order, then group, then each
// derived entry's addends and by field.
QStringList ReportTemplate::fieldsUsed() const
{
    QStringList fields;
    auto add = [&](const QString &f) {
        for (const QString &have : std::as_const(fields))
            if (have.compare(f, Qt::CaseInsensitive) == 0)
                return;
        fields << f;
    };
    QStringList texts = title;
    texts << head;
    for (const Column &c : columns)
        texts << c.heading << c.cell;
    texts << row << groupHead << groupTotals << groupFoot << totals << foot;
    for (const QString &t : std::as_const(texts)) {
        auto it = placeholder().globalMatch(t);
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.captured(1) == QLatin1String("count") && m.captured(2).isEmpty())
                continue;
            add(m.captured(1) == QLatin1String("sum") && !m.captured(2).isEmpty() ? m.captured(2)
                                                                                   : m.captured(1));
        }
    }
    for (const QString &f : order)
        add(f);
    if (!group.isEmpty())
        add(group);
    for (const Derived &d : derived) {
        // A derived name is computed, not read, so it is taken out; entries run in order, so a
        // later entry's addend can bring it back.
        fields.removeIf([&](const QString &f) { return f.compare(d.name, Qt::CaseInsensitive) == 0; });
        for (const QString &f : d.addends)
            add(f);
        if (!d.by.isEmpty())
            add(d.by);
    }
    return fields;
}

QString ReportTemplate::html(const ReportData &data) const
{
    const Parts p = parts(data);
    return p.before + p.tableStart + p.rows.join(QString()) + p.tableEnd + p.after;
}

// before holds the opening, titles and head; with columns, tableStart, rows and tableEnd hold the
// table, one string per row in rows, and after holds the foot and closing tags. Without columns
// every row goes into before and the table parts stay empty.
ReportTemplate::Parts ReportTemplate::parts(const ReportData &data) const
{
    Parts p;
    const int n = data.rows.size();
    QString &out = p.before;
    out = QStringLiteral("<html><body dir=\"rtl\">\n");
    for (int i = 0; i < title.size(); ++i) {
        // The first title line is 5 points above the body size, later ones 2.
        const qreal size = fontSize + (i == 0 ? 5 : 2);
        out += QStringLiteral("<p dir=\"rtl\" align=\"center\" style=\"font-size:%1pt; font-weight:bold; "
                              "margin:0\">%2</p>\n")
                   .arg(size)
                   .arg(expand(title.at(i), data, 0, 0, n));
    }
    out += expand(head, data, 0, 0, n);

    // Consecutive rows with the same group value form one group.
    QList<QPair<int, int>> groups;
    // Only neighbouring rows join: group values A, A, B, A give runs 0 to 2, 2 to 3 and 3 to 4.
    // Without a group all rows form one run, and no rows give no runs.
    for (int r = 0; r < n;) {
        int end = r + 1;
        if (!group.isEmpty())
            while (end < n && data.value(end, group) == data.value(r, group))
                ++end;
        else
            end = n;
        groups << qMakePair(r, end);
        r = end;
    }

    const bool grouped = !group.isEmpty();
    if (!columns.isEmpty()) {
        // A column with no alignment is right-aligned.
        auto alignOf = [](const Column &c) { return c.align.isEmpty() ? QStringLiteral("right") : c.align; };
        p.tableStart = QStringLiteral("<table dir=\"rtl\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
                                      "cellpadding=\"3\" style=\"border-collapse:collapse\">\n<thead><tr>");
        for (const Column &c : columns)
            p.tableStart += QStringLiteral("<th bgcolor=\"#e8e8e8\"%1 align=\"center\">%2</th>")
                                .arg(c.width.isEmpty() ? QString() : QStringLiteral(" width=\"%1\"").arg(c.width),
                                     expand(c.heading, data, 0, 0, n));
        p.tableStart += QStringLiteral("</tr></thead>\n");
        // One bold cell per column, missing cells empty, expanded at the run's first row over the
        // run.
        auto totalsRow = [&](const QStringList &cells, int from, int to) {
            QString tr = QStringLiteral("<tr>");
            for (int c = 0; c < columns.size(); ++c)
                tr += QStringLiteral("<td align=\"%1\"><b>%2</b></td>")
                          .arg(alignOf(columns.at(c)), expand(cells.value(c), data, from, from, to));
            return tr + QStringLiteral("</tr>\n");
        };
        for (const auto &g : std::as_const(groups)) {
            if (grouped && !groupHead.trimmed().isEmpty()) {
                // The index in rows of each group heading row.
                p.groupHeadings << int(p.rows.size());
                p.rows << QStringLiteral("<tr><td colspan=\"%1\" bgcolor=\"#f2f2f2\"><b>%2</b></td></tr>\n")
                              .arg(columns.size())
                              .arg(expand(groupHead.trimmed(), data, g.first, g.first, g.second));
            }
            for (int r = g.first; r < g.second; ++r) {
                QString tr = QStringLiteral("<tr>");
                for (const Column &c : columns)
                    tr += QStringLiteral("<td align=\"%1\">%2</td>")
                              .arg(alignOf(c), expand(c.cell, data, r, g.first, g.second));
                p.rows << tr + QStringLiteral("</tr>\n");
            }
            if (grouped && !groupTotals.isEmpty())
                p.rows << totalsRow(groupTotals, g.first, g.second);
            if (grouped && !groupFoot.trimmed().isEmpty())
                p.rows << QStringLiteral("<tr><td colspan=\"%1\">%2</td></tr>\n")
                              .arg(columns.size())
                              .arg(expand(groupFoot.trimmed(), data, g.first, g.first, g.second));
        }
        // Grand totals cover all rows; with no rows the table holds only the heading row and this
        // row.
        if (!totals.isEmpty())
            p.rows << totalsRow(totals, 0, n);
        p.tableEnd = QStringLiteral("</table>\n");
    } else {
        for (const auto &g : std::as_const(groups)) {
            // Here the group sections are used untrimmed and expanded even when empty.
            if (grouped)
                out += expand(groupHead, data, g.first, g.first, g.second);
            for (int r = g.first; r < g.second; ++r)
                out += expand(row, data, r, g.first, g.second);
            if (grouped)
                out += expand(groupFoot, data, g.first, g.first, g.second);
        }
    }
    p.after = expand(foot, data, 0, 0, n);
    p.after += QStringLiteral("</body></html>\n");
    return p;
}

} // namespace platform
