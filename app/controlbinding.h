#ifndef APP_CONTROLBINDING_H
#define APP_CONTROLBINDING_H

#include <memory>
#include <vector>

#include <QList>
#include <QMap>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QObject;
class QPushButton;
class QSpinBox;
class QToolBar;
class QWidget;
class mapshow;
struct part;

// The main window's tables that the binding fills; all of them outlive it.
struct BindingTables
{
    QMap<QString, QWidget *> &pages; // read, and the map windows added
    QMap<QString, mapshow *> &mapWindows;
    QMap<QString, QObject *> &namedObjects;
    QMap<QString, part *> &outputs;
    std::vector<std::unique_ptr<part>> &records;
    std::vector<QWidget *> &ownedWindows;
    std::vector<QAction *> &mapActions;
    QObject *keyFilter = nullptr;     // installed on every page
    QToolBar *mapBar = nullptr;       // one checkable action per map
    QToolBar *mapWindowBar = nullptr; // one action per map in front, that toggles its window
};

// What the window connects to its slots once the binding is done.
struct BoundControls
{
    QList<QSpinBox *> spinBoxes; // each of these three to the change handler
    QList<QCheckBox *> checkBoxes;
    QList<QComboBox *> comboBoxes;
    QList<QPushButton *> pageButtons; // "Button" and a page's name: toggle that page
    QList<QAction *> mapWindowActions;
};

// Binds every named control of the main window's window set to its register field by object
// name: field records, read-outs, change and page-button connections, one register-map window
// (with its two tool-bar actions) per map name, each map window's field tables, and the raw
// status spin boxes hidden behind their read-outs. Runs once, during the main window's
// construction, on the GUI thread; all it makes is filed in the main window, which owns it.
class ControlBinding
{
public:
    explicit ControlBinding(const BindingTables &window);

    BoundControls bind();

    // The register tool tip of a record: "Reg7 <D7-D0>,Reg8 <D7-D0>".
    static QString fieldToolTip(const part *record);

private:
    void bindControls();
    void bindObject(QObject *object);
    void makeMapWindows();
    void fillFieldTables();
    void hideRawStatusFields();

    const BindingTables window;
    BoundControls bound;
    QMap<QString, part *> allFields; // every record by field name
    QMap<QString, int> mapBitCounts; // map name -> largest first bit plus width
};

#endif
