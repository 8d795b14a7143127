// The tax registry check without a browser: the skip rules, the reading of
// the status from a result page, the per-state page automation and the
// picture-code states.
#include "sales/taxregistry/AutomacaoSintegra.h"
#include "sales/taxregistry/ConsultaSintegra.h"
#include "sales/taxregistry/ValidacaoSintegra.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvex::sales;

namespace {

// ---- Skip rules -------------------------------------------------------

struct CasoDispensa {
    // The three texts are UTF-8 literals, turned into QString in the test body. An empty person
    // type is a case of its own, not a value left out.
    const char *tipoPessoa;
    const char *ie;
    const char *uf;
    bool cabecalho; // skipped by the order header
    bool lote;      // skipped by the batch window
};

// The fixture holds no state. It only ties the case type to the parameterized test.
class DispensaConsultaIETest : public ::testing::TestWithParam<CasoDispensa> {};

TEST_P(DispensaConsultaIETest, ForEachCaller)
{
    // The reference stays valid for the whole body, because gtest keeps the parameter alive while
    // the test runs.
    const CasoDispensa &c = GetParam();
    const QString tipo = QString::fromUtf8(c.tipoPessoa), ie = QString::fromUtf8(c.ie), uf = QString::fromUtf8(c.uf);
    // The same inputs are asked once per caller, so one row shows where the two callers part. With
    // RO the order header skips (true) and the batch does not (false).
    EXPECT_EQ(dispensaConsultaIE(tipo, ie, uf, ChamadorConsultaIE::CabecalhoPedido), c.cabecalho);
    EXPECT_EQ(dispensaConsultaIE(tipo, ie, uf, ChamadorConsultaIE::Lote), c.lote);
}

// The first two rows are checked by both callers. The F row changes only the person type and still
// skips, the ISENTO row only the registration, and the GO, DF, RS and PE rows only the state. The
// lower-case "isento" row proves that the word is compared without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Tabela, DispensaConsultaIETest,
    ::testing::Values(CasoDispensa{"J", "123456789", "BA", false, false},
                      CasoDispensa{"J", "123456789", "SP", false, false},
                      CasoDispensa{"F", "123456789", "BA", true, true},  // not a company
                      CasoDispensa{"", "123456789", "BA", true, true},
                      CasoDispensa{"J", "ISENTO", "BA", true, true},
                      CasoDispensa{"J", "isento", "MG", true, true},
                      CasoDispensa{"J", "123456789", "GO", true, true},
                      CasoDispensa{"J", "123456789", "DF", true, true},
                      CasoDispensa{"J", "123456789", "RS", true, true},
                      CasoDispensa{"J", "123456789", "PE", true, true},
                      CasoDispensa{"J", "123456789", "RO", true, false})); // RO: only the batch checks

// ---- ValidaResultado --------------------------------------------------

struct CasoLeitura {
    // Becomes the test's name suffix through the lambda at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char *nome;
    const char *uf;
    // Order matters here: the status is found by counting elements forward from a label.
    QStringList fontes;
    const char *situacao;
    // The yes or no reading of the same status text. It is false when no status was found.
    bool habilitado;
};

class ValidaResultadoTest : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(ValidaResultadoTest, ReadsTheStatus)
{
    const CasoLeitura &c = GetParam();
    // One call yields both the text as found on the page and its reading, so each row checks that
    // the two agree.
    const LeituraSintegra l = ValidaResultado(QString::fromUtf8(c.uf), c.fontes);
    EXPECT_EQ(l.resultadoPesquisa, QString::fromUtf8(c.situacao));
    EXPECT_EQ(l.situacaoPesquisa, c.habilitado);
}

// Several rows share this label. It must match a whole element: the "LabelNotWhole" row puts the
// status into the same text and gets nothing.
const QString Vigente = QStringLiteral("Situação Cadastral Vigente:");

// BaOneAfter has its label at index 1 and BA counts one on, so index 2 is read. MgFourAfter has
// its label at 0 and counts four on to index 4, and the HABILITADO at 5 would show a count one too
// long. TwoLabelsLaterWins reads index 1, then index 3, and keeps INATIVA. With the label last,
// the position falls past the end and the result is empty and false. Spaces around label and
// status are trimmed, the no-break space included.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ValidaResultadoTest,
    ::testing::Values(
        CasoLeitura{"BaOneAfter", "BA", {QStringLiteral("x"), Vigente, QStringLiteral("HABILITADO"), QStringLiteral("y")},
                    "HABILITADO", true},
        CasoLeitura{"MgFourAfter", "MG",
                    {Vigente, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                     QStringLiteral("NÃO HABILITADO"), QStringLiteral("HABILITADO")},
                    "NÃO HABILITADO", false},
        CasoLeitura{"PaAndAlAsMg", "AL", {Vigente, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                          QStringLiteral("ATIVO")}, "ATIVO", true},
        CasoLeitura{"LabelTrimmedOtherLabels", "SC",
                    {QStringLiteral("  Situação Atual:\u00a0"), QStringLiteral("  Ativa ")}, "Ativa", true},
        CasoLeitura{"UpperCaseLabel", "PI", {QStringLiteral("SITUAÇÃO CADASTRAL"), QStringLiteral("HABILITADO")},
                    "HABILITADO", true},
        CasoLeitura{"TwoLabelsLaterWins", "BA",
                    {QStringLiteral("Situação Cadastral Atual:"), QStringLiteral("HABILITADO"), Vigente,
                     QStringLiteral("INATIVA")},
                    "INATIVA", false},
        CasoLeitura{"NoLabel", "BA", {QStringLiteral("HABILITADO"), QStringLiteral("Situação")}, "", false},
        CasoLeitura{"LabelIsLastElement", "BA", {QStringLiteral("HABILITADO"), Vigente}, "", false},
        CasoLeitura{"LabelNotWhole", "BA", {QStringLiteral("Situação Cadastral Vigente: HABILITADO"),
                                            QStringLiteral("HABILITADO")}, "", false}),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoSituacao {
    const char *texto;
    bool habilitado;
};

class SituacaoHabilitadaTest : public ::testing::TestWithParam<CasoSituacao> {};

TEST_P(SituacaoHabilitadaTest, WholeWordsAfterLowerCasing)
{
    // The text is streamed into the failure message, because these cases have no names of their
    // own.
    EXPECT_EQ(situacaoSintegraHabilitada(QString::fromUtf8(GetParam().texto)), GetParam().habilitado)
        << GetParam().texto;
}

// INATIVA contains "ativa" and DESABILITADO contains "abilitado", yet both are false, so only
// whole words count. NÃO HABILITADO does hold the whole word and is still false because of the
// negation, which is recognised with the tilde, without it, or with it as a separate combining
// character. An empty text is not enabled.
INSTANTIATE_TEST_SUITE_P(Tabela, SituacaoHabilitadaTest,
                         ::testing::Values(CasoSituacao{"HABILITADO", true}, CasoSituacao{"Ativa", true},
                                           CasoSituacao{"ATIVO", true}, CasoSituacao{"Habilitado - Ativo", true},
                                           CasoSituacao{"NÃO HABILITADO", false},
                                           CasoSituacao{"NAO HABILITADO", false},
                                           CasoSituacao{"Na\xcc\x83o habilitado", false}, // combining tilde
                                           CasoSituacao{"INATIVA", false}, CasoSituacao{"DESABILITADO", false},
                                           CasoSituacao{"Não ativo", false}, CasoSituacao{"BAIXADO", false},
                                           CasoSituacao{"", false}));

TEST(DeslocamentoSituacaoSintegra, FourForMgPaAlElseOne)
{
    // Lower-case "mg" must give 4 as well, so the state is compared without regard to case.
    for (const char *uf : {"MG", "PA", "AL", "mg"})
        EXPECT_EQ(deslocamentoSituacaoSintegra(QString::fromLatin1(uf)), 4) << uf;
    // "/MG/" contains a state with offset 4 but is not one, so the match has to be on the whole
    // text. Unknown and empty states fall back to 1.
    for (const char *uf : {"BA", "SP", "RJ", "GA", "", "/MG/"})
        EXPECT_EQ(deslocamentoSituacaoSintegra(QString::fromLatin1(uf)), 1) << uf;
}

// ---- Page automation --------------------------------------------------

// A compact reading of one state's steps: "fill forms[0].IE=<ie>",
// "click frm.b2", "submit pfe".
QStringList passosLegiveis(const QString &uf, const QString &ie = QStringLiteral("IE1"),
                           const QString &codigo = QStringLiteral("COD"))
{
    // A state without an entry yields a marker, not an empty list. That keeps XX, which is not in
    // the table, apart from DF and RS, which are in it with no steps.
    const std::optional<AutomacaoUF> a = automacaoSintegra(uf);
    if (!a)
        return {QStringLiteral("<sem automação>")};
    QStringList out;
    // The steps are read back from the JSON the page script receives, so the tests check what is
    // sent and not the table's inner form.
    for (const QJsonValue v : passosJson(*a, ie, codigo)) {
        const QJsonObject o = v.toObject();
        const QJsonValue f = o.value(QStringLiteral("form"));
        // A form is given either by its position on the page, as a number, or by its name, as a
        // string. The JSON type alone decides: 0 reads as "forms[0]", "pfe" stays "pfe".
        const QString form = f.isDouble() ? QStringLiteral("forms[%1]").arg(f.toInt()) : f.toString();
        const QString acao = o.value(QStringLiteral("acao")).toString();
        // Only these two actions are told apart by name; a step with any other action is written
        // as a fill.
        if (acao == QLatin1String("submeter"))
            out << QStringLiteral("submit ") + form;
        else if (acao == QLatin1String("clicar"))
            out << QStringLiteral("click %1.%2").arg(form, o.value(QStringLiteral("elemento")).toString());
        else
            out << QStringLiteral("fill %1.%2=%3")
                       .arg(form, o.value(QStringLiteral("elemento")).toString(), o.value(QStringLiteral("valor")).toString());
    }
    return out;
}

struct CasoAutomacao {
    const char *uf;
    // Compared element by element, so the order of the steps counts as much as their content.
    QStringList passos;
};

class AutomacaoSintegraTest : public ::testing::TestWithParam<CasoAutomacao> {};

TEST_P(AutomacaoSintegraTest, StepsOfTheState)
{
    // Uses the default registration IE1 and code COD. COD therefore appears only in the states
    // whose steps carry a picture code.
    EXPECT_EQ(passosLegiveis(QString::fromLatin1(GetParam().uf)), GetParam().passos);
}

// GO clicks its field before filling it. PB fills a form found by name and clicks in one found by
// position. SP first fills a field with the fixed text "ie", then the registration and the code,
// and submits the form instead of clicking a button.
INSTANTIATE_TEST_SUITE_P(
    Tabela, AutomacaoSintegraTest,
    ::testing::Values(
        CasoAutomacao{"AC", {"fill forms[0].IE=IE1", "click forms[0].b2"}},
        CasoAutomacao{"BA", {"fill frm_PesquisarEmpresa.txt_IE=IE1", "click frm_PesquisarEmpresa.submit"}},
        CasoAutomacao{"MG", {"fill frm_PesquisarEmpresa.txt_IE=IE1", "click frm_PesquisarEmpresa.submit"}},
        CasoAutomacao{"AM", {"fill forms[1].cca=IE1", "click forms[1].b3"}},
        CasoAutomacao{"ES", {"fill frm_consulta.txt_ie=IE1", "submit frm_consulta"}},
        CasoAutomacao{"GO", {"click formConsultaCadastro.txtCCE", "fill formConsultaCadastro.txtCCE=IE1",
                             "click formConsultaCadastro.btCCE"}},
        CasoAutomacao{"MA", {"fill forms[2].ie=IE1", "submit forms[2]"}},
        CasoAutomacao{"PB", {"fill frmIE.IE=IE1", "click forms[1].B2"}},
        CasoAutomacao{"PR", {"fill form1.eCadicms=IE1", "fill form1.eNumImage=COD", "click form1.b1"}},
        CasoAutomacao{"RJ", {"fill f_index.ie=IE1", "fill f_index.cod_img=COD", "click f_index.b2"}},
        CasoAutomacao{"RO", {"fill forms[0].NuDevedor=IE1", "fill forms[0].chave=COD", "click forms[0].B1"}},
        CasoAutomacao{"SE", {"fill form.cdPessoaContribuinte=IE1", "click form.enviarIe"}},
        CasoAutomacao{"SP", {"fill pfe.servico=ie", "fill pfe.ie=IE1", "fill pfe.key=COD", "submit pfe"}},
        CasoAutomacao{"DF", {}}, CasoAutomacao{"RS", {}}, CasoAutomacao{"XX", {"<sem automação>"}}));

TEST(AutomacaoSintegra, TableCoversEveryStateOnce)
{
    QStringList ufs;
    for (const AutomacaoUF &a : tabelaAutomacaoSintegra())
        ufs << a.uf;
    // Sorting frees the check from the table's own order. Comparing the joined text catches a
    // missing state and also a repeated one, which would show up twice in a row.
    ufs.sort();
    EXPECT_EQ(ufs.join(QLatin1Char(' ')),
              QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO"));
}

// The script ends in one call whose argument is the steps as JSON; a hostile
// registration stays one string value inside it.
TEST(AutomacaoSintegra, HostileValuesStayLiterals)
{
    // Combines a quote that would end a string, a backslash, script tags, the U+2028 line
    // separator and an HTML entity.
    const QString hostil = QStringLiteral("1\"); alert('x'); //\\ </script><script>alert(1)</script>\u2028&amp;");
    const AutomacaoUF ba = *automacaoSintegra(QStringLiteral("BA"));
    const QString script = scriptProcessaConsulta(ba, hostil, QStringLiteral("C\"D"));

    // The last fragment spans the backslash and the '<', so it disappears as soon as either of
    // them is written as an escape.
    for (const char *proibido : {"</script>", "<script>", "\u2028", "alert('x'); //\\ <"})
        EXPECT_FALSE(script.contains(QString::fromUtf8(proibido))) << proibido;

    // The searched text is the end of the function expression, the opening of its call and the
    // start of the array of steps. The last occurrence is taken because the call closes the
    // script.
    const qsizetype inicio = script.lastIndexOf(QStringLiteral(")([{"));
    ASSERT_GT(inicio, 0);
    ASSERT_TRUE(script.endsWith(QStringLiteral("}])")));
    // Skips ")(" at the front and leaves out the final ")". With a match at 100 in a script of 160
    // characters, it takes 57 characters from 102 on, which ends just before the last one.
    const QString argumento = script.mid(inicio + 2, script.size() - inicio - 3);
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(argumento.toUtf8(), &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << erro.errorString().toStdString();
    EXPECT_EQ(doc.array(), passosJson(ba, hostil, QStringLiteral("C\"D")));
    // BA's first step is the fill of the registration, so index 0 holds the hostile text, which
    // must come back unchanged.
    EXPECT_EQ(doc.array().at(0).toObject().value(QStringLiteral("valor")).toString(), hostil);
    // Checks the raw text, not the parsed one. Escapes decode back to the same characters, so the
    // value above can be whole while neither character appears here.
    EXPECT_FALSE(argumento.contains(QLatin1Char('<')) || argumento.contains(QLatin1Char('&')));
}

TEST(AutomacaoSintegra, PictureCodeStatesAndImagePositions)
{
    // RS asks for a code yet has no image position, so -1 alone does not mean that a state has no
    // picture code.
    const QList<std::pair<const char *, int>> comCodigo{{"SP", 3}, {"RJ", 2}, {"PR", 2}, {"RO", 6}, {"RS", -1}};
    for (const auto &[uf, indice] : comCodigo) {
        EXPECT_TRUE(estadoComCodigoImagem(QString::fromLatin1(uf))) << uf;
        EXPECT_EQ(indiceImagemSintegra(QString::fromLatin1(uf)), indice) << uf;
    }
    // "P/" and the empty text would pass a substring search in a joined list such as "SP/RJ", so
    // both must be refused.
    for (const char *uf : {"BA", "MG", "DF", "GO", "P/", ""}) {
        EXPECT_FALSE(estadoComCodigoImagem(QString::fromLatin1(uf))) << uf;
        EXPECT_EQ(indiceImagemSintegra(QString::fromLatin1(uf)), -1) << uf;
    }
}

TEST(AutomacaoSintegra, OnlyHttpAndHttpsAddresses)
{
    // Surrounding spaces and an upper-case scheme are accepted.
    for (const char *ok : {"http://www.sintegra.ba.gov.br/consulta", "https://example.org/a?b=1", " HTTPS://x.y/ "})
        EXPECT_TRUE(enderecoSintegraValido(QString::fromLatin1(ok))) << ok;
    for (const char *ruim : {"", "file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "ftp://x.y/",
                             "www.sintegra.ba.gov.br", "http://"})
        EXPECT_FALSE(enderecoSintegraValido(QString::fromLatin1(ruim))) << ruim;
}

} // namespace
