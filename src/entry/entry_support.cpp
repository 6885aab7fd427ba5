#include "entry_support.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/maskedbox.h"
#include "platform/messages.h"

namespace entry {

QString dateMask() { return QStringLiteral("##/##/##"); }
QString validityMask() { return QStringLiteral("####/##/##"); }

void clearDate(platform::MaskEdBox* box, const QString& mask)
{
    box->setMask(QString());
    box->setText(QString());
    box->setMask(mask);
}

void showDate(platform::MaskEdBox* box, const prescription::DateShown& shown, const QString& mask)
{
    if (!shown.masked) {
        box->setMask(QString());
        box->setText(shown.text);
        return;
    }
    if (box->Mask() != mask)
        clearDate(box, mask);
    if (shown.text.isEmpty())
        clearDate(box, mask);
    else
        box->setText(shown.text);
}

void setBoxText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

QString otherDiagnosesTitle() { return QStringLiteral("ساير بيماريها"); }

QStringList scratchTables()
{
    return {QStringLiteral("temp_list_of_khadamat"), QStringLiteral("temp_list_of_khadamat2"),
            QStringLiteral("temp_list_of_khadamat3"), QStringLiteral("temp_list_of_khadamat4")};
}

QStringList storedLists()
{
    return {QStringLiteral("list_of_khadamat"), QStringLiteral("list_of_khadamat2"),
            QStringLiteral("list_of_khadamat3"), QStringLiteral("list_of_khadamat4")};
}

void paintNotice(QLabel* label, qint64 colourValue)
{
    // Above 0xFFFFFF the blue part overflows; the text is then held at white.
    const bool over = colourValue > 0xFFFFFF;
    const int red = over ? 255 : static_cast<int>(colourValue & 0xFF);
    const int green = over ? 255 : static_cast<int>((colourValue >> 8) & 0xFF);
    const int blue = over ? 255 : static_cast<int>((colourValue >> 16) & 0xFF);
    label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background-color: rgb(0, 0, 128); "
                                        "font-weight: bold; padding: 2px 8px;")
                             .arg(red)
                             .arg(green)
                             .arg(blue));
}

void report(const QString& message) { platform::Messages::ok(message); }

}  // namespace entry
