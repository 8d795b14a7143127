// "Marchant" with the real "Consulta Sintegra" window against the stand-in
// state pages: what the batch window hands to the browser, and what comes
// back into the list, the attachment hook and the block history. Every
// wait ends on a signal of the browser window, never on time.
#include "SintegraMarchantFixture.h"
#include "SintegraStandIn.h"
#include "customer/TF_TelemarketingSintegraMarchant.h"
#include "customer/sintegra/TF_Sintegra.h"
#include "data/Field.h"
#include "data/Query.h"
#include "framework/ActionButton.h"
#include "sales/taxregistry/SintegraMarchant.h"

#include <QEventLoop>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

class TF_TelemarketingSintegraMarchantPaginasTest : public SintegraMarchantTest {
protected:
    void estado(const QString &uf)
    {
        data::Query q(conn, QStringLiteral("INSERT INTO orvex_mat.estado (uf, nome, site_sintegra) VALUES (:UF, :UF, :SITE)"));
        q.bind(QStringLiteral("UF"), uf);
        q.bind(QStringLiteral("SITE"), paginas.endereco(uf));
        q.exec();
    }

    SintegraStandIn paginas;
};

// 501 (BA) is enabled on its page; 506 (SP) would need a picture code and
// the agent closes that window: the check stops there.
TEST_F(TF_TelemarketingSintegraMarchantPaginasTest, ChecksThroughTheStatePages)
{
    estado(QStringLiteral("BA"));
    estado(QStringLiteral("SP"));
    QStringList fases;
    setModalHandler([&](QDialog *d) {
        if (auto *m = qobject_cast<customer::TF_TelemarketingSintegraMarchant *>(d)) {
            m->btnSelecionaTodos->click();
            m->btnConsultar->click();
            EXPECT_EQ(m->regras().CDS_Clientes.lookup({QStringLiteral("CODIGO_CLIENTE")}, {501},
                                                      QStringLiteral("HABILITADO")).toInt(), 1);
            m->B_Sair->click();
            return d->result();
        }
        auto *w = qobject_cast<customer::TF_Sintegra *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return d->result();
        QEventLoop loop;
        const auto fim = QObject::connect(w, &QDialog::finished, &loop, &QEventLoop::quit);
        // The picture-code state: the agent gives up instead of typing.
        const auto pede = QObject::connect(w, &customer::TF_Sintegra::codigoSolicitado, &loop, [&] {
            fases << QStringLiteral("codigo");
            w->close();
        });
        fases << w->windowTitle();
        if (w->isVisible())
            loop.exec();
        QObject::disconnect(fim);
        QObject::disconnect(pede);
        return w->result();
    });

    const auto r = customer::janelaSintegraMarchant(customer::fabricaConsultaSintegra())(pedido(), anexo());

    EXPECT_EQ(paginas.recebidos().value(QStringLiteral("/BA/resultado")).value(QStringLiteral("txt_IE")),
              QStringLiteral("123456789A"));
    EXPECT_FALSE(paginas.recebidos().contains(QStringLiteral("/SP/resultado")));
    EXPECT_EQ(fases, QStringList({QStringLiteral("Consulta Sintegra"), QStringLiteral("Consulta Sintegra"),
                                  QStringLiteral("Consulta Sintegra"), QStringLiteral("codigo")}));
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].cliente, 501);
    EXPECT_TRUE(QString::fromUtf8(anexos[0].pagina).contains(QStringLiteral("<font>HABILITADO</font>")));
    EXPECT_EQ(anexos[0].situacao, QStringLiteral("HABILITADO"));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({QStringLiteral("Não foi possível consultar!")}));
    EXPECT_TRUE(bloqueiosNovos().isEmpty());
    EXPECT_EQ(r.consultou, 1);
    EXPECT_EQ(r.habilitados, 1);
}

} // namespace
} // namespace orvex::test
