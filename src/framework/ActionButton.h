#pragma once

#include <QToolButton>
#include <functional>

namespace orvex {

// A tool-bar button whose click runs one replaceable handler. Qt lets a
// signal have many receivers but gives no way to read them back, so a
// component that hooks a button (the record editing controller) could not
// run "its action, then the handler the button had" in a fixed order. With
// OnClick held here, a hook reads the handler, keeps it and installs its own.
class ActionButton : public QToolButton {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit ActionButton(QWidget *parent = nullptr);
    ActionButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent = nullptr);

    // Runs on every click, through the guard: an error is shown, an abort is silent.
    Handler OnClick;

    // What a click does, for code that clicks on the user's behalf; errors
    // propagate to the caller (a click through the mouse or click() is guarded).
    void runClick();

protected:
    bool event(QEvent *e) override;
};

} // namespace orvex
