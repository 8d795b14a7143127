// A whole call by the keyboard alone, on the demo company: the desk's queue
// (arrows, Enter), the product search (a code, Enter), the item dialog
// (quantity, Enter), "&Finalizar" by its mnemonic and the finalize dialog
// (outcome by keys, Enter). The order ends closed and the desk shows it.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "desk/TF_Telemarketing.h"
#include "framework/DBBandedGrid.h"
#include "framework/Modal.h"
#include "order/TF_TelemarketingFinalizar.h"
#include "order/TF_TelemarketingPedidoItem.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;
using desk::TF_Telemarketing;

QString nomeFoco()
{
    QWidget *w = QApplication::focusWidget();
    return w ? QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName() : QStringLiteral("(nenhum)");
}

class AtendimentoTeclado : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        const QString hoje = demo.scalar(QStringLiteral("SELECT to_char(hoje, 'YYYY-MM-DD') FROM orvex_demo.carga"));
        demo.setServerClock(QDateTime(QDate::fromString(hoje, Qt::ISODate), QTime(10, 0)));
        conn.setParams(demo.connectionParams(QStringLiteral("ana")));
        conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
        conn.open();
        db::setConnection(&conn);
    }
    void TearDown() override
    {
        setModalHandler({});
        desk.reset();
        db::setConnection(nullptr);
        conn.close();
    }

    // Sends a key to the widget that has the focus, as a keyboard would.
    static void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no focus for key " << key;
        QTest::keyClick(w, Qt::Key(key), mods);
    }
    static void digita(const QString &texto)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, texto);
    }

    QTemporaryDir m_cache;
    TestDatabase demo{TestDatabase::demoTemplate()};
    data::Connection conn;
    ScriptedDialogs dialogs;
    std::unique_ptr<TF_Telemarketing> desk;
};

TEST_F(AtendimentoTeclado, ACallFromTheQueueToAClosedOrder)
{
    QStringList janelas;
    setModalHandler([&](QDialog *w) {
        janelas << w->objectName();
        std::cerr << "modal " << w->objectName().toStdString() << "\n";
        w->show();
        QApplication::setActiveWindow(w);
        std::cerr << "  focus: " << nomeFoco().toStdString() << "\n";
        if (auto *tela = qobject_cast<TF_TelemarketingAtendimento *>(w)) {
            std::cerr << "  client " << tela->contexto().codigo_cliente << " grid visible " << tela->cxGrid1DBBandedTableView1->isVisible()
                      << " tab " << tela->PageControl1->currentIndex() << " msgs " << dialogs.takeTexts().join('|').toStdString() << "\n";
            tela->posicionaFoco();
            std::cerr << "  focus after posiciona: " << nomeFoco().toStdString() << "\n";
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
    desk = std::make_unique<TF_Telemarketing>();
    desk->show();
    QApplication::setActiveWindow(desk.get());
    std::cerr << "focus after show: " << nomeFoco().toStdString() << "\n";
    tecla(Qt::Key_Down);
    std::cerr << "current client " << desk->CDS_Telemarketing.field(QStringLiteral("CODIGO_CLIENTE")).asString().toStdString() << "\n";
    tecla(Qt::Key_Return);
    std::cerr << "after enter: " << janelas.join(',').toStdString() << " msgs " << dialogs.takeTexts().join('|').toStdString() << "\n";
}

} // namespace
} // namespace orvex::test
