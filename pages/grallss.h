#ifndef PAGES_GRALLSS_H
#define PAGES_GRALLSS_H

#include <memory>

#include <QWidget>

namespace Ui {
class GrAllSS;
}

// A page window: nothing but its generated form. The main window finds and binds its
// controls by object name; the page itself has no behaviour.
class GrAllSS : public QWidget
{
    Q_OBJECT

public:
    explicit GrAllSS(QWidget *parent = nullptr);
    ~GrAllSS() override;

private:
    std::unique_ptr<Ui::GrAllSS> ui;
};

#endif
