/*
 * Lets the user pick a backup target folder. The drive combo lists the mounted volumes, and the
 * folder tree shows only the folders of the chosen drive. Text1 holds the current choice, and OK
 * copies it into the backup window's Text2. fillDrives runs once, from the constructor, with
 * signals blocked and no drive selected. Form_Load then selects the drive holding the data folder.
 * Choosing a drive resets the tree, and picking a folder in the tree overwrites Text1.
 */
#include "bkp_changedir.h"

#include "ui_bkp_changedir.h"

#include <QDir>
#include <QStorageInfo>

#include "app/bkp_form.h"
#include "common/database.h"

bkp_changedir::bkp_changedir(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::bkp_changedir>())
{
    ui->setupUi(this);
    Drive1 = ui->Drive1;
    Dir1 = ui->Dir1;
    Text1 = ui->Text1;
    Command1 = ui->Command1;

    // The model lists folders only (no files), plus drive roots, and can't rename or delete
    // anything from the tree.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setReadOnly(true);
    Dir1->setModel(m_folders);
    // Column 0 is the name; the size, type and date columns are hidden so the tree shows names
    // alone.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        Dir1->hideColumn(column);
    Dir1->setSortingEnabled(true);
    Dir1->sortByColumn(0, Qt::AscendingOrder);

    fillDrives();

    connect(Drive1, &QComboBox::currentIndexChanged, this, &bkp_changedir::Drive1_Change);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &bkp_changedir::Dir1_Change);
    connect(Command1, &QPushButton::clicked, this, &bkp_changedir::Command1_Click);
}

bkp_changedir::~bkp_changedir() = default;

void bkp_changedir::fillDrives()
{
    QStringList roots;
    // A volume is listed only if it is valid, ready and has a root that is a folder, which drops
    // unmounted devices and empty card readers.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << QDir::toNativeSeparators(volume.rootPath());
    }
    roots.removeDuplicates();
    roots.sort();
    // With signals blocked, clearing and refilling the combo cannot run Drive1_Change. The index
    // is left at -1 so no drive is chosen until Form_Load picks one.
    const QSignalBlocker quiet(Drive1);
    Drive1->clear();
    Drive1->addItems(roots);
    Drive1->setCurrentIndex(-1);
}

QString bkp_changedir::driveOf(const QString& folder)
{
    // The mount point that QStorageInfo finds for the folder, written with native separators so it
    // compares equal to the combo's entries.
    return QDir::toNativeSeparators(QStorageInfo(folder).rootPath());
}

void bkp_changedir::Form_Load()
{
    const QString drive = driveOf(clinic::DataFolder::path());
    int index = Drive1->findText(drive);
    // The data folder's drive may be absent from the list (for example, not ready when the list
    // was filled), so it is added rather than skipped. An empty drive falls back to the first
    // entry.
    if (index < 0 && !drive.isEmpty()) {
        Drive1->addItem(drive);
        index = Drive1->count() - 1;
    }
    if (index < 0)
        index = 0;
    // setCurrentIndex emits nothing when the index is unchanged, so the reset is called directly
    // to still clear the tree and Text1 on every load.
    if (Drive1->currentIndex() == index)
        Drive1_Change();
    else
        Drive1->setCurrentIndex(index);
}

void bkp_changedir::Drive1_Change()
{
    const QString drive = Drive1->currentText();
    // Index -1 or an empty list gives empty text; the tree and Text1 are then left as they were.
    if (drive.isEmpty())
        return;
    const QString root = QDir::fromNativeSeparators(drive);
    m_folders->setRootPath(root);
    Dir1->setRootIndex(m_folders->index(root));
    Dir1->collapseAll();
    // Clearing the selection makes Dir1_Change see an empty path, which leaves Text1 alone; the
    // next line then sets Text1 to the drive itself.
    Dir1->setCurrentIndex(QModelIndex());
    Text1->setText(drive);
}

void bkp_changedir::Dir1_Change()
{
    const QString path = dirPath();
    // A cleared selection keeps whatever Text1 held, so it never becomes empty here.
    if (!path.isEmpty())
        Text1->setText(path);
}

QString bkp_changedir::dirPath() const
{
    const QModelIndex current = Dir1->currentIndex();
    return current.isValid() ? QDir::toNativeSeparators(m_folders->filePath(current)) : QString();
}

void bkp_changedir::setDirPath(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const QString drive = driveOf(clean);
    // Switching the combo goes through Drive1_Change, which resets the tree to the new drive's
    // root before the folder is looked up in it.
    if (!drive.isEmpty() && Drive1->currentText() != drive) {
        int index = Drive1->findText(drive);
        if (index < 0) {
            Drive1->addItem(drive);
            index = Drive1->count() - 1;
        }
        Drive1->setCurrentIndex(index);
    }
    const QModelIndex at = m_folders->index(clean);
    // A folder the model cannot index leaves the tree at the drive's root with nothing selected,
    // and Text1 showing the drive.
    if (!at.isValid())
        return;
    Dir1->scrollTo(at);
    Dir1->setCurrentIndex(at);
}

void bkp_changedir::Command1_Click()
{
    // Text1 is sent as it stands, including text the user typed that the tree never showed.
    platform::Forms::get<bkp_form>()->Text2->setText(Text1->text());
    hide();
}
