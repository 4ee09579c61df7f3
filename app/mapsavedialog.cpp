#include "mapsavedialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QString MapSuffix = QStringLiteral("hex");

// `typed` with ".hex" on its last part when that part has no suffix. The toolkit's default
// suffix goes on only when there is no dot anywhere in the text, so "../m" or "maps.v2/m"
// would be saved bare and then hidden by the open dialogs' filter.
QString withMapSuffix(const QString &typed)
{
    // several quoted names are the dialog's to read
    if (typed.contains(QLatin1Char('"')))
        return typed;
    const QString path = QDir::fromNativeSeparators(typed);
    const QStringRef last = path.midRef(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty() || last.contains(QLatin1Char('.')))
        return typed;
    return typed + QLatin1Char('.') + MapSuffix;
}

} // namespace

MapSaveDialog::MapSaveDialog(QWidget *parent, const QString &caption, const QString &directory,
                             const QString &filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setAcceptMode(QFileDialog::AcceptSave);
    // A platform's own dialog may ask about the name as typed, before the suffix is on it.
    setOption(QFileDialog::DontUseNativeDialog);
    // The toolkit's own suffix as well, so that while a plain name is typed the file list
    // marks the file that will be written.
    setDefaultSuffix(MapSuffix);
}

void MapSaveDialog::accept()
{
    // The toolkit's name field and file list; where a toolkit version names them otherwise,
    // the dialog keeps its own reading of the name.
    auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (field && list && list->selectionModel()) {
        const QString named = withMapSuffix(field->text());
        // what the dialog would take as it stands: a folder, typed or picked, is opened
        const bool folder = QFileInfo(selectedFiles().value(0)).isDir();
        if (named != field->text() && !folder) {
            // Quietly, or the list follows the new name and, while the field has no focus,
            // writes the bare file name of its match back into the field.
            {
                const QSignalBlocker quiet(field);
                field->setText(named);
            }
            // An entry marked in the list counts before the field; the mark followed the name
            // as typed, and may be a file of the bare name.
            list->selectionModel()->clearSelection();
        }
    }
    QFileDialog::accept();
}
