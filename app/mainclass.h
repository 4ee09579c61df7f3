#ifndef APP_MAINCLASS_H
#define APP_MAINCLASS_H

#include <memory>
#include <vector>

#include <QMainWindow>
#include <QMap>
#include <QString>

class JobRunner;
struct JobRequest;
class QAction;
class QProgressBar;
class RuleContext;
class clerk;
class mapshow;
class service_block;
struct part;

namespace Ui {
class MainClass;
}

// The main window and owner of the whole window set: the eleven page windows, the service
// settings window and one register-map window per map name, all top-level and parentless.
// Construction binds every named control of every window to its register field by object
// name (ControlBinding); every edit then reaches change_Value, and the transfer actions run
// one clerk job at a time on its own thread (JobRunner).
//
// Threads: everything here runs on the GUI thread. A job reaches the window only through its
// queued signals; the window writes nothing of a running job but its stop flag.
//
// Ownership: the windows, the map actions and the field records live as long as the main
// window. Its destructor stops a running job and waits for its thread before any window goes.
class MainClass : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainClass(QWidget *parent = nullptr);
    ~MainClass() override;

    // The register tool tip of a record: "Reg7 <D7-D0>,Reg8 <D7-D0>". Uses nothing of the window.
    static QString fieldToolTip(const part *record);

    // True from the start of a job until its result has been handled.
    bool jobRunning() const;
    // True while a repeated read waits for its pause.
    bool repeatPending() const;

    // Read access for those who inspect the window (tests, benchmarks); the window alone
    // changes what these hold.
    const Ui::MainClass &ui() const { return *d.ui; } // the generated form
    service_block *serviceWindow() const { return d.serviceWindow; }
    clerk *worker() const; // null when no job is under way; the job runner holds it
    // Every top-level window by name (owned elsewhere).
    const QMap<QString, QWidget *> &pages() const { return d.pages; }
    const QMap<QString, mapshow *> &mapWindows() const { return d.mapWindows; } // by map name
    // Every other scanned object by object name.
    const QMap<QString, QObject *> &namedObjects() const { return d.namedObjects; }
    // Read-only displays and read-outs by field name.
    const QMap<QString, part *> &outputs() const { return d.outputs; }
    // Start directory of the file dialogs: the working directory, then the chosen file's
    // directory with its final "/".
    const QString &lastDir() const { return d.lastDir; }
    const QProgressBar *progressBar() const { return d.progressBar; } // in toolBar_RegWindow

private slots:
    void change_Value(int val);
    bool eventFilter(QObject *object, QEvent *event) override;
    void on_action_ExpertMode_triggered();
    void on_action_load_default_triggered();
    void on_action_GUIFILE_triggered();
    void on_action_FILEGUI_triggered();
    void on_action_FILEIC_triggered();
    void on_action_GUIIC_triggered();
    void on_action_ICGUI_triggered();
    // Unreached: Button_ICFILE is on the service form, so nothing connects or calls it.
    void on_Button_ICFILE_clicked();
    void Button_open_window_clicked();
    void slotMapWindow();
    void error_message(QString m);

protected:
    // The file dialogs, both the toolkit's own on every desktop; tests answer them by
    // overriding. An empty name means cancelled. The save dialog adds ".hex" to a typed name
    // whose last part has no suffix and, when that file exists, replaces it only if the user
    // agrees there; "No" goes back to the dialog.
    virtual QString chooseOpenFile(const QString &caption);
    virtual QString chooseSaveFile(const QString &caption);

private:
    // What the accessors above hand out, under their names.
    struct Data
    {
        service_block *serviceWindow = nullptr;
        Ui::MainClass *ui = nullptr;
        QMap<QString, QWidget *> pages;
        QMap<QString, mapshow *> mapWindows;
        QMap<QString, QObject *> namedObjects;
        QMap<QString, part *> outputs;
        QString lastDir;
        QProgressBar *progressBar = nullptr;
    };
    Data d;
    // What the change rules touch, resolved before any control is bound to change_Value.
    std::unique_ptr<RuleContext> ruleWidgets;

    // The two jobs that read a file chosen in the open dialog.
    void startFileLoad(int mode);
    // A job on the file that the open or save dialog `caption` asks for.
    JobRequest fileRequest(int mode, bool save, const QString &caption);
    // Backslashes become "/", lastDir() the chosen path's directory; returns the normalised
    // path, empty (lastDir() kept) when nothing was chosen.
    QString normalisePathAndSetLastDir(const QString &chosen);
    static void toggle(QWidget *window);

    std::vector<std::unique_ptr<part>> records; // every record made by the binding
    std::vector<QWidget *> ownedWindows;        // in creation order; deleted in reverse
    std::vector<QAction *> mapActions;          // parentless, as the tool bars do not own them
    QMap<QObject *, QString> aokPages;          // AOK lamp -> page it toggles
    QAction *progressEntry = nullptr;           // the progress bar's tool-bar entry
    std::unique_ptr<JobRunner> jobs;            // the job under way and its completion
};

#endif
