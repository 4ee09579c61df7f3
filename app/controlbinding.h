#ifndef APP_CONTROLBINDING_H
#define APP_CONTROLBINDING_H

#include <QMap>
#include <QString>

class MainClass;
class QObject;
struct part;

// Binds every named control of the main window's window set to its register field by object
// name: field records, read-outs, change and page-button connections, one register-map window
// (with its two tool-bar actions) per map name, each map window's field tables, and the raw
// status spin boxes hidden behind their read-outs. Runs once, during the main window's
// construction, on the GUI thread; all it makes is filed in the main window, which owns it.
class ControlBinding
{
public:
    explicit ControlBinding(MainClass &window);

    void bind();

    // The register tool tip of a record: "Reg7 <D7-D0>,Reg8 <D7-D0>".
    static QString fieldToolTip(const part *record);

private:
    void bindControls();
    void bindObject(QObject *object);
    void makeMapWindows();
    void fillFieldTables();
    void hideRawStatusFields();

    MainClass &window;
    QMap<QString, part *> allFields; // every record by field name
    QMap<QString, int> mapBitCounts; // map name -> largest first bit plus width
};

#endif
