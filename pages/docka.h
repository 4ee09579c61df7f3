#ifndef PAGES_DOCKA_H
#define PAGES_DOCKA_H

#include <memory>

#include <QWidget>

namespace Ui {
class dockA;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class dockA : public QWidget
{
    Q_OBJECT

public:
    explicit dockA(QWidget *parent = nullptr);
    ~dockA() override;

private:
    std::unique_ptr<Ui::dockA> ui;
};

#endif
