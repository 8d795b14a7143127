// "Consulta Sintegra" in the real browser against stand-in state pages on
// loopback. The rules (skip table, status reading, steps per state) are
// tested without a browser in tests/sales; here what only the browser
// shows: the two phases, the picture code, what reaches the page and what
// comes back. Every wait ends on a signal of the window, never on time.
#include "ConnectedTest.h"
#include "ScriptedDialogs.h"
#include "SintegraStandIn.h"
#include "customer/sintegra/TF_Sintegra.h"
#include "data/Query.h"
#include "framework/Modal.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

using orvex::customer::TF_Sintegra;
using orvex::test::SintegraStandIn;

namespace {

class TF_SintegraTest : public orvex::test::ConnectedTest {
protected:
    void TearDown() override
    {
        orvex::setModalHandler({});
        ConnectedTest::TearDown();
    }

    void estado(const QString &uf, const QString &site)
    {
        orvex::data::Query q(conn, QStringLiteral("INSERT INTO orvex_mat.estado (uf, nome, site_sintegra) "
                                                  "VALUES (:UF, :UF, :SITE) ON CONFLICT (uf) DO UPDATE "
                                                  "SET site_sintegra = EXCLUDED.site_sintegra"));
        q.bind(QStringLiteral("UF"), uf);
        q.bind(QStringLiteral("SITE"), site);
        q.exec();
    }

    // The modal handler of both phases: waits until the window ends itself;
    // when it asks for the picture code, types `codigo` into the edit and
    // presses OK.
    void conduz(const QString &codigo = QString())
    {
        orvex::setModalHandler([this, codigo](QDialog *d) {
            auto *w = qobject_cast<TF_Sintegra *>(d);
            EXPECT_NE(w, nullptr);
            ++fases;
            QEventLoop loop;
            const auto fim = QObject::connect(w, &QDialog::finished, &loop, &QEventLoop::quit);
            const auto pede = QObject::connect(w, &TF_Sintegra::codigoSolicitado, &loop, [&] {
                ++pedidosCodigo;
                EXPECT_TRUE(w->edtCodigo->text().isEmpty());
                imagem = w->imgCodigo->pixmap().size();
                QTest::keyClicks(w->edtCodigo, codigo);
                w->btnOK->click();
            });
            if (w->isVisible())
                loop.exec();
            QObject::disconnect(fim);
            QObject::disconnect(pede);
            return w->result();
        });
    }

    orvex::sales::ResultadoConsultaIE consulta(const QString &uf, const QString &ie)
    {
        TF_Sintegra janela;
        return janela.ConsultarIE(uf, ie);
    }

    SintegraStandIn paginas;
    orvex::test::ScriptedDialogs dialogs;
    int fases = 0;
    int pedidosCodigo = 0;
    QSize imagem;
};

// The page receives the registration exactly as given, quotes, backslash
// and "</script>" included.
TEST_F(TF_SintegraTest, EnabledStateReturnsZeroWithStatusAndPage)
{
    const QString ie = QStringLiteral("12\"3'4\\</script><b>5");
    estado(QStringLiteral("BA"), paginas.endereco(QStringLiteral("BA")));
    conduz();
    const auto r = consulta(QStringLiteral("BA"), ie);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.resultadoPesquisa, QStringLiteral("HABILITADO"));
    const QString pagina = QString::fromUtf8(r.pagina);
    EXPECT_TRUE(pagina.startsWith(QStringLiteral("<font>Consulta Pública ao Cadastro</font>"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QStringLiteral("<font>HABILITADO</font>")));
    EXPECT_EQ(fases, 2);
    EXPECT_EQ(pedidosCodigo, 0);
    EXPECT_EQ(paginas.recebidos().value(QStringLiteral("/BA/resultado")).value(QStringLiteral("txt_IE")), ie);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TF_SintegraTest, NotEnabledStatusFourElementsAfterTheLabelReturnsOne)
{
    paginas.setSituacao(QStringLiteral("NÃO HABILITADO"));
    estado(QStringLiteral("MG"), paginas.endereco(QStringLiteral("MG")));
    conduz();
    const auto r = consulta(QStringLiteral("MG"), QStringLiteral("0620000000011"));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.resultadoPesquisa, QStringLiteral("NÃO HABILITADO"));
    EXPECT_EQ(paginas.recebidos().value(QStringLiteral("/MG/resultado")).value(QStringLiteral("txt_IE")),
              QStringLiteral("0620000000011"));
}

// SP: the picture is the fourth image; the form is sent with submit() and
// carries servico "ie", the registration and the code in upper case.
TEST_F(TF_SintegraTest, PictureCodeStateSendsTheTypedCode)
{
    estado(QStringLiteral("SP"), paginas.endereco(QStringLiteral("SP")));
    conduz(QStringLiteral("ab12"));
    const auto r = consulta(QStringLiteral("SP"), QStringLiteral("110042490114"));
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(pedidosCodigo, 1);
    EXPECT_EQ(imagem, QSize(90, 30));
    const auto campos = paginas.recebidos().value(QStringLiteral("/SP/resultado"));
    EXPECT_EQ(campos.value(QStringLiteral("servico")), QStringLiteral("ie"));
    EXPECT_EQ(campos.value(QStringLiteral("ie")), QStringLiteral("110042490114"));
    EXPECT_EQ(campos.value(QStringLiteral("key")), QStringLiteral("AB12"));
}

// RJ: after the result is read, f_result goes back with ac = "retorno".
TEST_F(TF_SintegraTest, RioSendsTheResultFormBack)
{
    paginas.setSituacao(QStringLiteral("INATIVA"));
    estado(QStringLiteral("RJ"), paginas.endereco(QStringLiteral("RJ")));
    conduz(QStringLiteral("X9"));
    const auto r = consulta(QStringLiteral("RJ"), QStringLiteral("77123456"));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.resultadoPesquisa, QStringLiteral("INATIVA"));
    const auto recebidos = paginas.recebidos();
    EXPECT_EQ(recebidos.value(QStringLiteral("/RJ/resultado")).value(QStringLiteral("ie")), QStringLiteral("77123456"));
    EXPECT_EQ(recebidos.value(QStringLiteral("/RJ/resultado")).value(QStringLiteral("cod_img")), QStringLiteral("X9"));
    EXPECT_EQ(recebidos.value(QStringLiteral("/RJ/retorno")).value(QStringLiteral("ac")), QStringLiteral("retorno"));
}

// The steps reach pages of every shape the table names: forms by position
// and by name, a button in another form than the field (PB), a form sent
// with submit() (ES, MA), a field clicked while still empty (GO).
TEST_F(TF_SintegraTest, StepsReachEveryKindOfPage)
{
    struct Caso {
        const char *uf;
        const char *campo;
    };
    for (const Caso &c : {Caso{"AC", "IE"}, Caso{"AM", "cca"}, Caso{"ES", "txt_ie"}, Caso{"GO", "txtCCE"},
                          Caso{"MA", "ie"}, Caso{"PB", "IE"}, Caso{"SE", "cdPessoaContribuinte"}}) {
        const QString uf = QString::fromLatin1(c.uf);
        SCOPED_TRACE(c.uf);
        estado(uf, paginas.endereco(uf));
        conduz();
        EXPECT_EQ(consulta(uf, QStringLiteral("00.123/45-6")).codigo, 0);
        const auto campos = paginas.recebidos().value(QStringLiteral("/%1/resultado").arg(uf));
        EXPECT_EQ(campos.value(QString::fromLatin1(c.campo)), QStringLiteral("00.123/45-6"));
        if (uf == QLatin1String("GO")) {
            EXPECT_EQ(campos.value(QStringLiteral("txtCCE_clicadoVazio")), QStringLiteral("1"));
        }
    }
}

// A page that fails to load, a page without the registration's element and
// a state whose page is only loaded end the check with -1 instead of a
// window left waiting.
TEST_F(TF_SintegraTest, FailuresEndWithMinusOne)
{
    struct Caso {
        const char *nome;
        const char *uf;
        SintegraStandIn::Falha falha;
        bool semElemento;
        int fases;
        bool recebe; // the result action was reached
    };
    for (const Caso &c : {Caso{"inquiry page fails", "BA", SintegraStandIn::Falha::Consulta, false, 1, false},
                          Caso{"result page fails", "BA", SintegraStandIn::Falha::Resultado, false, 2, true},
                          Caso{"element missing", "AC", SintegraStandIn::Falha::Nenhuma, true, 2, false},
                          Caso{"nothing to send", "DF", SintegraStandIn::Falha::Nenhuma, false, 1, false}}) {
        SCOPED_TRACE(c.nome);
        const QString uf = QString::fromLatin1(c.uf);
        paginas.setFalha(c.falha);
        paginas.setSemElementoIE(c.semElemento);
        estado(uf, paginas.endereco(uf));
        fases = 0;
        conduz();
        const auto r = consulta(uf, QStringLiteral("123"));
        EXPECT_EQ(r.codigo, -1);
        EXPECT_TRUE(r.resultadoPesquisa.isEmpty());
        EXPECT_TRUE(r.pagina.isEmpty());
        EXPECT_EQ(fases, c.fases);
        EXPECT_EQ(paginas.recebidos().contains(QStringLiteral("/%1/resultado").arg(uf)), c.recebe);
    }
}

// No row for the state: nothing loads and the window waits for the agent.
TEST_F(TF_SintegraTest, StateWithoutRowWaitsForTheAgent)
{
    int vistas = 0;
    orvex::setModalHandler([&](QDialog *d) {
        ++vistas;
        auto *w = qobject_cast<TF_Sintegra *>(d);
        EXPECT_TRUE(w->WebBrowser->url().isEmpty());
        w->close();
        return w->result();
    });
    EXPECT_EQ(consulta(QStringLiteral("TO"), QStringLiteral("123")).codigo, -1);
    EXPECT_EQ(vistas, 1);
}

// An empty or a non-web address: the information and -1, without a window.
TEST_F(TF_SintegraTest, MissingOrForeignAddressIsReported)
{
    int vistas = 0;
    orvex::setModalHandler([&](QDialog *) { return ++vistas, 0; });
    estado(QStringLiteral("BA"), QString());
    EXPECT_EQ(consulta(QStringLiteral("BA"), QStringLiteral("123")).codigo, -1);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Site não cadastrado para o Estado BA")});
    estado(QStringLiteral("BA"), QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(consulta(QStringLiteral("BA"), QStringLiteral("123")).codigo, -1);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Endereço do site Sintegra inválido para o Estado BA")});
    EXPECT_EQ(vistas, 0);
}

// The factory the call screen hands down makes a new window per check.
TEST_F(TF_SintegraTest, FactoryMakesTheWindow)
{
    QWidget pai;
    const orvex::sales::FabricaConsultaIE fabrica = orvex::customer::fabricaConsultaSintegra(&pai);
    const std::unique_ptr<orvex::sales::ConsultaIE> a = fabrica();
    const std::unique_ptr<orvex::sales::ConsultaIE> b = fabrica();
    ASSERT_NE(dynamic_cast<TF_Sintegra *>(a.get()), nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(dynamic_cast<TF_Sintegra *>(a.get())->parentWidget(), &pai);
}

} // namespace
