// A line box's value never begins or ends with a direction mark by what arrives: a name pasted
// as copied from a Persian document (a mark at each end) is stored without them, a mark typed
// where it would begin the value is refused, one typed where it would end it waits for the
// character it is typed for; inside a name a mark or a non-joiner stays.

#include <QLineEdit>
#include <QtTest>

#include "platform/typing.h"
#include "text_arrival.h"

using text_arrival::Way;

namespace {

const QString RLM = QStringLiteral("\u200F"), LRM = QStringLiteral("\u200E");
const QString kName = QStringLiteral("حسین\u200Cزاده");

}  // namespace

class TestLineMarks : public QObject {
    Q_OBJECT
private slots:
    void arriving_data();
    void arriving();
};

void TestLineMarks::arriving_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    for (const auto& [way, name] : text_arrival::kAllWays) {
        if (way != Way::CtrlV && way != Way::MiddleClick && way != Way::Drop && way != Way::Commit)
            continue;
        QTest::addRow("%s, a mark at each end", name) << int(way) << QString() << 0 << RLM + kName + RLM << kName;
        QTest::addRow("%s, marks and blanks at the ends", name) << int(way) << QString() << 0
                                                                << LRM + " " + kName + " " + RLM + "\r\n" << " " + kName + " ";
        QTest::addRow("%s, a mark inside stays", name) << int(way) << QString() << 0 << "a" + RLM + "b" << "a" + RLM + "b";
    }
    QTest::newRow("typed, a mark first") << int(Way::Typed) << QString() << 0 << RLM + kName << kName;
    QTest::newRow("typed, a mark before a name held") << int(Way::Typed) << kName << 0 << RLM << kName;
    QTest::newRow("typed, a mark at each end") << int(Way::Typed) << QString() << 0 << RLM + kName + RLM << kName;
    QTest::newRow("typed, a mark after a name held") << int(Way::Typed) << kName << int(kName.size()) << RLM << kName;
    QTest::newRow("typed, a mark inside") << int(Way::Typed) << QString() << 0 << "a" + RLM + "b" << "a" + RLM + "b";
    QTest::newRow("typed, the non-joiner inside") << int(Way::Typed) << QString() << 0 << kName << kName;
    QTest::newRow("committed, a mark first") << int(Way::Commit) << QStringLiteral("ب") << 0 << LRM
                                             << QStringLiteral("ب");
}

void TestLineMarks::arriving()
{
    QFETCH(int, way);
    QFETCH(QString, held);
    QFETCH(int, caret);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    if (!text_arrival::possible(text_arrival::Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    QWidget window;
    auto* box = new QLineEdit(&window);
    platform::applyTypingRules(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setText(held);
    box->setCursorPosition(caret);
    text_arrival::arrive(box, Way(way), arriving);
    QCOMPARE(box->text(), after);
}

QTEST_MAIN(TestLineMarks)
#include "test_line_marks.moc"
