#pragma once

// A top-level window that counts the close events it accepted.

#include <QCloseEvent>
#include <QWidget>

class CountingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};
