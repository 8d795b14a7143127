#pragma once
// The call screen opened as the desk opens it, for the GUI suites of the
// call screen: a client of the sales fixture's data, a private cache folder
// (the screen keeps its filter state there), modal windows refused and
// recorded, and the call clock held still.
#include "CallFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "framework/Modal.h"
#include "sales/call/ContextoAtendimento.h"

#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orvex::test {

class TelaAtendimentoTest : public CallTest {
protected:
    void SetUp() override
    {
        CallTest::SetUp();
        ASSERT_TRUE(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        // The fixture's own module is not the screen's.
        dm.reset();
        contexto = contextoCliente500();
        contexto.inicio_atendimento = QDateTime(QDate(2024, 5, 15), QTime(10, 0));
        setModalHandler([this](QDialog *w) {
            janelas << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" | ") + w->windowTitle();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        tela.reset();
        setModalHandler({});
        CallTest::TearDown();
    }

    // Opens the screen in `modo` ("Insert", or "Update" of `pedido`).
    void abre(const QString &modo = QStringLiteral("Insert"), double pedido = 0)
    {
        tela = std::make_unique<call::TF_TelemarketingAtendimento>(contexto);
        tela->relogio().decorridoMs = [this] { return decorrido; };
        tela->setQueryState(modo, pedido);
        antesDeMostrar();
        tela->show();
    }
    // A suite's own wiring of the screen before it shows.
    virtual void antesDeMostrar() {}

    QTemporaryDir m_cache;
    ScriptedDialogs dialogs;
    sales::ContextoAtendimento contexto;
    std::unique_ptr<call::TF_TelemarketingAtendimento> tela;
    // "Class | Title" of each modal window shown, in order.
    QStringList janelas;
    qint64 decorrido = 0;
};

} // namespace orvex::test
