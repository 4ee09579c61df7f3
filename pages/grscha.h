#ifndef PAGES_GRSCHA_H
#define PAGES_GRSCHA_H

#include <memory>

#include <QWidget>

namespace Ui {
class GrSChA;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class GrSChA : public QWidget
{
    Q_OBJECT

public:
    explicit GrSChA(QWidget *parent = nullptr);
    ~GrSChA() override;

private:
    std::unique_ptr<Ui::GrSChA> ui;
};

#endif
