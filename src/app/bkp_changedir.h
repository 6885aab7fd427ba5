#pragma once
// The folder picker of the backup window: a list of the mounted drives, a tree of the chosen
// drive's folders and the chosen path, which OK writes into the backup window.

#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <memory>

#include "platform/forms.h"

namespace Ui {
class bkp_changedir;
}

class bkp_changedir : public platform::Window {
    Q_OBJECT
public:
    explicit bkp_changedir(QWidget* parent = nullptr);
    ~bkp_changedir() override;

    void Form_Load() override;

    void Drive1_Change();   // the folder tree moves to the chosen drive
    void Dir1_Change();     // the chosen folder goes into Text1
    void Command1_Click();  // writes Text1 into the backup window's target and hides

    // The drive's text as the list shows it (the mount point) for a folder on it.
    static QString driveOf(const QString& folder);
    // The folder tree's current folder (empty when none), and moving it.
    QString dirPath() const;
    void setDirPath(const QString& folder);

    QComboBox* Drive1;
    QTreeView* Dir1;
    QLineEdit* Text1;
    QPushButton* Command1;

private:
    void fillDrives();

    std::unique_ptr<Ui::bkp_changedir> ui;
    QFileSystemModel* m_folders;
};
