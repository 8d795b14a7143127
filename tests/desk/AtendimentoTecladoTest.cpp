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
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Modal.h"
#include "order/TF_TelemarketingFinalizar.h"
#include "order/TF_TelemarketingPedidoItem.h"
#include "sales/order/CabecalhoPedido.h"
#include "sales/taxregistry/ConsultaSintegra.h"
#include "sales/module/TDMTelemarketing.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;
using desk::TF_Telemarketing;

// The widget with the focus: its name, or its class when it has none.
QString foco()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("(nenhum)");
    return !w->objectName().isEmpty() ? w->objectName()
                                      : QString::fromLatin1(w->metaObject()->className()).section(u':', -1);
}

// A product code of the list that no other code of it begins with: typed
// in full, the search shows that product alone.
QString codigoUnico(const data::DataSet &lista)
{
    const int campo = lista.field(QStringLiteral("CODIGO_PRODUTO")).index();
    QStringList codigos;
    for (int r = 0; r < lista.recordCount(); ++r)
        codigos << lista.valueAt(r, campo).toString();
    for (const QString &c : codigos) {
        int prefixos = 0;
        for (const QString &outro : codigos)
            prefixos += outro.startsWith(c) ? 1 : 0;
        if (prefixos == 1)
            return c;
    }
    return {};
}

struct RegistroHabilitado : sales::ConsultaIE {
    sales::ResultadoConsultaIE ConsultarIE(const QString &, const QString &) override
    {
        return {0, QStringLiteral("HABILITADO"), QByteArrayLiteral("<html>HABILITADO</html>")};
    }
};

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
    double cliente = 0, pedido = 0;
    QString codigo;
    std::function<int(QDialog *)> conduz;
    setModalHandler([&](QDialog *w) {
        // The window manager's part: the dialog is active while it is up and
        // the window under it is active again once it is gone.
        QWidget *anterior = QApplication::activeWindow();
        janelas << w->objectName();
        w->show();
        QApplication::setActiveWindow(w);
        const int resultado = conduz(w);
        if (anterior && anterior->isVisible())
            QApplication::setActiveWindow(anterior);
        return resultado;
    });
    conduz = [&](QDialog *w) {
        if (auto *tela = qobject_cast<TF_TelemarketingAtendimento *>(w)) {
            cliente = tela->contexto().codigo_cliente;
            // The state's registry answers "enabled" without a browser.
            tela->cabecalhoPedido()->fabricaConsultaIE = [] { return std::make_unique<RegistroHabilitado>(); };
            codigo = codigoUnico(tela->dataModule()->CDS_ConsultaPrecos);
            // The product list has the focus; Esc goes to its search, Shift+Tab
            // to the search's choice, "C" picks "Código" and comes back.
            EXPECT_EQ(foco(), QStringLiteral("GridTableView"));
            tecla(Qt::Key_Escape);
            EXPECT_EQ(foco(), QStringLiteral("EdtPesquisa"));
            tecla(Qt::Key_Backtab);
            EXPECT_EQ(foco(), QStringLiteral("cbxPesquisa"));
            tecla(Qt::Key_C);
            EXPECT_EQ(tela->cbxPesquisa->currentText(), QStringLiteral("Código"));
            EXPECT_EQ(foco(), QStringLiteral("EdtPesquisa"));
            digita(codigo);
            EXPECT_EQ(tela->cxGrid1DBBandedTableView1->rowCount(), 1);
            tecla(Qt::Key_Return);                 // the item dialog, below
            EXPECT_EQ(foco(), QStringLiteral("EdtPesquisa"));
            pedido = tela->dataModule()->CDS_Pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asDouble();
            tecla(Qt::Key_F, Qt::AltModifier);     // "&Finalizar": the finalize dialog, below
            EXPECT_FALSE(tela->isVisible());
            return w->result();
        }
        if (w->objectName() == u"F_TelemarketingPedidoItem") {
            EXPECT_EQ(foco(), QStringLiteral("edtQuantidade"));
            digita(QStringLiteral("3"));
            tecla(Qt::Key_Return);
            EXPECT_FALSE(w->isVisible());
            return w->result();
        }
        if (auto *fin = qobject_cast<order::TF_TelemarketingFinalizar *>(w)) {
            EXPECT_EQ(fin->windowTitle(), QStringLiteral("Finalizar"));
            EXPECT_EQ(foco(), QStringLiteral("DBLookupComboBox1"));
            tecla(Qt::Key_Down);                   // another outcome, then the sale by its letter
            tecla(Qt::Key_V);
            EXPECT_EQ(fin->DBLookupComboBox1->keyValue().toInt(), 1);
            EXPECT_TRUE(fin->GroupAgendamento->isVisible());
            tecla(Qt::Key_Return);
            EXPECT_FALSE(w->isVisible());
            return w->result();
        }
        ADD_FAILURE() << "unexpected window " << w->objectName().toStdString();
        return int(QDialog::Rejected);
    };

    desk = std::make_unique<TF_Telemarketing>();
    desk->show();
    QApplication::setActiveWindow(desk.get());
    EXPECT_EQ(foco(), QStringLiteral("GridTableView"));
    data::DataSet &fila = desk->CDS_Telemarketing;
    const int primeira = fila.recNo();
    tecla(Qt::Key_Down);
    ASSERT_EQ(fila.recNo(), primeira + 1);
    const double escolhido = fila.field(QStringLiteral("CODIGO_CLIENTE")).asDouble();
    tecla(Qt::Key_Return);

    EXPECT_EQ(janelas, (QStringList{QStringLiteral("F_TelemarketingAtendimento"), QStringLiteral("F_TelemarketingPedidoItem"),
                                    QStringLiteral("F_TelemarketingFinalizar")}));
    EXPECT_EQ(cliente, escolhido);
    ASSERT_GT(pedido, 0);
    EXPECT_TRUE(dialogs.empty());
    const QString p = QString::number(qint64(pedido));
    // The order closed with its one item; the call ended as a sale with its
    // occurrence on the order and the next call scheduled.
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT fechado || situacao FROM orvex_ven.pedido WHERE sequencial_pedido = ") + p),
              QStringLiteral("1A"));
    EXPECT_EQ(demo.scalar(QStringLiteral("SELECT count(*) || ':' || sum(quantidade)::int FROM orvex_ven.item_pedido i"
                                         " JOIN orvex_ven.produto pr USING (sequencial_produto)"
                                         " WHERE i.sequencial_pedido = %1 AND pr.codigo_produto = '%2'").arg(p, codigo)),
              QStringLiteral("1:3"));
    EXPECT_EQ(demo.scalar(QStringLiteral(
                  "SELECT count(*) FROM orvex_crm.atendimento_callcenter a JOIN orvex_crm.historico_ocorrencia h"
                  " ON h.id_atendimento_callcenter = a.id_atendimento_callcenter"
                  " WHERE a.codigo_cliente = %1 AND a.final_atendimento IS NOT NULL AND a.tipo_atendimento = 'P'"
                  " AND h.id_tipo_ocorrencia = 1 AND h.sequencial_pedido = %2").arg(qint64(escolhido)).arg(p)),
              QStringLiteral("1"));
    // The desk came back on the queue, reloaded: the client is sold this week.
    EXPECT_TRUE(fila.locate(QStringLiteral("CODIGO_CLIENTE"), escolhido));
    EXPECT_EQ(fila.field(QStringLiteral("TIPO")).asString(), QStringLiteral("M"));
    EXPECT_EQ(foco(), QStringLiteral("GridTableView"));
}

} // namespace
} // namespace orvex::test
