/*
 * Exercises the two ends of error and question display: guarded() must stop exceptions inside a
 * slot, and the real message box must offer Portuguese buttons. The first test records dialogs
 * with ScriptedDialogs, the second answers a real box from a timer.
 */
#include "ScriptedDialogs.h"
#include "core/EAbort.h"
#include "framework/Guard.h"
#include "framework/MessageBoxDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvex;

TEST(GuardTest, ThrowingSlotShowsErrorAndApplicationGoesOn)
{
    test::ScriptedDialogs dialogs;
    QObject receiver;
    int after = 0;
    // Zero timers run these lambdas from the event loop, as real slots would. Qt does not support
    // exceptions that travel through its event dispatch, so guarded() has to catch them.
    QTimer::singleShot(0, &receiver, [] { guarded([] { throw std::runtime_error("falhou aqui"); }); });
    QTimer::singleShot(0, &receiver, [&] { guarded([] { Abort(); }); ++after; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The increment stands after guarded(), so it is reached only if the abort ended inside it.
    EXPECT_EQ(after, 1);
    const auto shown = dialogs.take();
    ASSERT_EQ(shown.size(), 1);  // the abort shows nothing
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(shown[0].text, QStringLiteral("falhou aqui"));
}

TEST(DialogsTest, ConfirmationButtonsArePortuguese)
{
    MessageBoxDialogs real;
    // message() blocks until the box closes, so the click is queued first and runs inside the
    // box's own event loop.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QStringList texts;
        for (QAbstractButton *b : box->buttons())
            texts << b->text().remove(u'&');
        // Button order depends on the platform style, hence the sort.
        texts.sort();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Não"), QStringLiteral("Sim")}));
        box->button(QMessageBox::No)->click();
    });
    const auto r = real.message(Dialogs::Kind::Confirmation, QStringLiteral("Deseja gravar os dados alterados ?"), {},
                                Dialogs::Buttons(Dialogs::Button::Yes | Dialogs::Button::No | Dialogs::Button::Cancel),
                                Dialogs::Button::Yes, false);
    EXPECT_EQ(r, Dialogs::Button::No);
}
