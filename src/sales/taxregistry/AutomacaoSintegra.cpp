/*
 * Turns a fixed table of form steps per state into JavaScript that fills in and sends a registry
 * inquiry page. A state code selects its steps, the registration and picture code are merged into
 * them as a JSON array, and that array becomes the argument of one script shared by all states.
 * Companion scripts read the result page, copy the code picture and send the RJ follow-up form. No
 * function here runs a script: that, and acting on the text it evaluates to, is left to the
 * caller. The inquiry address is read from the database and checked separately.
 */
#include "sales/taxregistry/AutomacaoSintegra.h"

#include "data/Query.h"
#include "db/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace orvex::sales {

namespace {

using Acao = PassoSintegra::Acao;
using Valor = PassoSintegra::Valor;

// The empty name is not used, because passosJson takes the index whenever it is 0 or more;
// forms(0) is the first form of the page.
FormSintegra forms(int indice)
{
    return {QString(), indice};
}

// The index -1 makes passosJson send the name, so the page looks the form up by name instead of by
// position.
FormSintegra form(const char *nome)
{
    return {QString::fromLatin1(nome), -1};
}

// The text in fixo matters only with Valor::Fixo; for the other two values passosJson takes the
// text from its own arguments.
PassoSintegra preencher(FormSintegra f, const char *elemento, Valor valor, const char *fixo = "")
{
    return {Acao::Preencher, {std::move(f), QString::fromLatin1(elemento)}, valor, QString::fromLatin1(fixo)};
}

PassoSintegra ie(FormSintegra f, const char *elemento)
{
    return preencher(std::move(f), elemento, Valor::InscricaoEstadual);
}

PassoSintegra codigo(FormSintegra f, const char *elemento)
{
    return preencher(std::move(f), elemento, Valor::CodigoImagem);
}

// Valor::Fixo and the empty text only complete the aggregate, since passosJson writes no "valor"
// for a click.
PassoSintegra clicar(FormSintegra f, const char *elemento)
{
    return {Acao::Clicar, {std::move(f), QString::fromLatin1(elemento)}, Valor::Fixo, QString()};
}

// The element name stays empty because the form itself is the target, both in passosJson and in
// the page script.
PassoSintegra submeter(FormSintegra f)
{
    return {Acao::Submeter, {std::move(f), QString()}, Valor::Fixo, QString()};
}

// An index entry depends on the order of the forms in the page and a name entry on the exact
// spelling, so each row must match the markup of its state's page.
QList<AutomacaoUF> montaTabela()
{
    QList<AutomacaoUF> t;
    const auto uf = [&](const char *sigla, QList<PassoSintegra> passos) {
        t.append({QString::fromLatin1(sigla), std::move(passos)});
    };
    uf("AC", {ie(forms(0), "IE"), clicar(forms(0), "b2")});
    // These six states share one form layout, so a change to this row alters all of them.
    for (const char *sigla : {"AL", "BA", "MG", "PA", "PI", "SC"})
        uf(sigla, {ie(form("frm_PesquisarEmpresa"), "txt_IE"), clicar(form("frm_PesquisarEmpresa"), "submit")});
    uf("AP", {ie(forms(0), "IE"), clicar(forms(0), "b1")});
    uf("AM", {ie(forms(1), "cca"), clicar(forms(1), "b3")});
    uf("CE", {ie(form("ie"), "IE"), clicar(form("ie"), "b1")});
    uf("ES", {ie(form("frm_consulta"), "txt_ie"), submeter(form("frm_consulta"))});
    // The field is clicked before it is written. Since click() runs its handlers before returning,
    // whatever they do to the field is over when the registration is set.
    uf("GO", {clicar(form("formConsultaCadastro"), "txtCCE"), ie(form("formConsultaCadastro"), "txtCCE"),
              clicar(form("formConsultaCadastro"), "btCCE")});
    uf("MA", {ie(forms(2), "ie"), submeter(forms(2))});
    uf("MT", {ie(forms(2), "ie"), clicar(forms(2), "BtnIE")});
    uf("MS", {ie(form("cadastro"), "inscricao"), clicar(form("cadastro"), "bconsulta")});
    uf("PB", {ie(form("frmIE"), "IE"), clicar(forms(1), "B2")});
    uf("PE", {ie(forms(2), "IE"), clicar(forms(2), "ConsultaIE")});
    uf("PR", {ie(form("form1"), "eCadicms"), codigo(form("form1"), "eNumImage"), clicar(form("form1"), "b1")});
    uf("RJ", {ie(form("f_index"), "ie"), codigo(form("f_index"), "cod_img"), clicar(form("f_index"), "b2")});
    uf("RN", {ie(forms(1), "IE"), clicar(forms(1), "B2")});
    uf("RO", {ie(forms(0), "NuDevedor"), codigo(forms(0), "chave"), clicar(forms(0), "B1")});
    uf("RR", {ie(forms(0), "IE"), clicar(forms(0), "b2")});
    uf("SE", {ie(form("form"), "cdPessoaContribuinte"), clicar(form("form"), "enviarIe")});
    // The first step writes the literal "ie" into servico, a value that comes neither from the
    // registration nor from the picture code.
    uf("SP", {preencher(form("pfe"), "servico", Valor::Fixo, "ie"), ie(form("pfe"), "ie"),
              codigo(form("pfe"), "key"), submeter(form("pfe"))});
    uf("TO", {ie(forms(0), "ie"), clicar(forms(0), "b2")});
    // DF and RS have rows without steps so that the lookup still finds them: automacaoSintegra
    // returns an entry with an empty list, not nullopt.
    uf("DF", {});
    uf("RS", {});
    return t;
}

// Structural JSON never holds these characters, so replacing them
// everywhere only touches string contents.
QString endureceJson(const QByteArray &json)
{
    QString s = QString::fromUtf8(json);
    s.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    s.replace(QLatin1Char('>'), QLatin1String("\\u003e"));
    s.replace(QLatin1Char('&'), QLatin1String("\\u0026"));
    s.replace(QChar(0x2028), QLatin1String("\\u2028"));
    s.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return s;
}

// Finds every element first, so a page that lacks one is left untouched.
const char *const ScriptPassos = R"JS((function (passos) {
  function form(f) { return document.forms[f] || null; }
  function nomeForm(f) { return typeof f === "number" ? "forms[" + f + "]" : String(f); }
  function elemento(p) {
    var f = form(p.form);
    if (!f) return null;
    var e = f.elements.namedItem(p.elemento);
    if (e && !(e instanceof Element) && e.length) e = e[0];
    return e || null;
  }
  var alvos = [];
  for (var i = 0; i < passos.length; ++i) {
    var p = passos[i];
    var alvo = p.acao === "submeter" ? form(p.form) : elemento(p);
    if (!alvo)
      return "ausente:" + nomeForm(p.form) + (p.acao === "submeter" ? "" : "." + p.elemento);
    alvos.push(alvo);
  }
  for (var j = 0; j < passos.length; ++j) {
    var q = passos[j], a = alvos[j];
    if (q.acao === "preencher") a.value = q.valor;
    else if (q.acao === "clicar") a.click();
    else HTMLFormElement.prototype.submit.call(a);
  }
  return "ok";
})())JS";

// The limit cuts only the HTML; the FONT texts are returned whole. As textContent includes
// descendants, the text of a FONT nested in another appears twice, once for each element. A
// document without a body gives an empty html.
const char *const ScriptLeitura = R"JS((function (limite) {
  var fontes = document.getElementsByTagName("font"), textos = [];
  for (var i = 0; i < fontes.length; ++i) textos.push(fontes[i].textContent);
  var html = document.body ? document.body.innerHTML : "";
  if (html.length > limite) html = html.substring(0, limite);
  return {fontes: textos, html: html};
})())JS";

// Drawn from the picture already shown, so the code the agent reads is the
// one the page session expects (fetching the address again could draw a
// new code).
const char *const ScriptImagem = R"JS((function (n, lado, tamanho) {
  var img = document.images[n];
  if (!img || !img.complete || !img.naturalWidth || !img.naturalHeight) return "";
  if (img.naturalWidth > lado || img.naturalHeight > lado) return "";
  try {
    var c = document.createElement("canvas");
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    c.getContext("2d").drawImage(img, 0, 0);
    var d = c.toDataURL("image/png");
    return d.length > tamanho ? "" : d;
  } catch (e) {
    return "";
  }
})())JS";

// Submitting through the prototype works even if the form has a control named "submit", which
// would hide the form's own method. Such a submit also bypasses the page's onsubmit handler. The
// script takes no arguments, so scriptRetornoRJ returns it without going through chama.
const char *const ScriptRetornoRJ = R"JS((function () {
  var f = document.forms["f_result"];
  if (!f) return "ausente:f_result";
  var ac = f.elements.namedItem("ac");
  if (!ac) return "ausente:f_result.ac";
  ac.value = "retorno";
  HTMLFormElement.prototype.submit.call(f);
  return "ok";
})())JS";

// Replaces the trailing "()" of a script's function call by its arguments.
QString chama(const char *script, const QString &argumentos)
{
    // For SP's picture the ending "})()" becomes "})(3, 1000, 524288)". The arguments are inserted
    // as source text, so callers must pass valid JavaScript, either numbers or hardened JSON.
    QString s = QString::fromUtf8(script);
    // A script that ends in anything else, even a semicolon or line break, would lose its last two
    // characters in a build without assertions.
    Q_ASSERT(s.endsWith(QLatin1String("()")));
    s.chop(2);
    return s + QLatin1Char('(') + argumentos + QLatin1Char(')');
}

const QString SqlEstado = QStringLiteral("SELECT * FROM ORVEX_MAT.ESTADO WHERE UF = :UF");

} // namespace

const QList<AutomacaoUF> &tabelaAutomacaoSintegra()
{
    // The table is built on first use and then lives until the program ends, so the returned
    // reference stays valid.
    static const QList<AutomacaoUF> tabela = montaTabela();
    return tabela;
}

std::optional<AutomacaoUF> automacaoSintegra(const QString &uf)
{
    // Table codes are upper case, so " sp " has to become "SP" before the comparison. The match is
    // returned as a copy that the caller may change without touching the table.
    const QString sigla = uf.trimmed().toUpper();
    for (const AutomacaoUF &a : tabelaAutomacaoSintegra())
        if (a.uf == sigla)
            return a;
    return std::nullopt;
}

bool estadoComCodigoImagem(const QString &uf)
{
    // RS is in this list but has no position in indiceImagemSintegra, so a true result here does
    // not promise an index of 0 or more there.
    static const QStringList estados{QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("RJ"),
                                     QStringLiteral("RS"), QStringLiteral("RO")};
    return estados.contains(uf.trimmed().toUpper());
}

int indiceImagemSintegra(const QString &uf)
{
    const QString sigla = uf.trimmed().toUpper();
    if (sigla == QLatin1String("SP"))
        return 3;
    if (sigla == QLatin1String("RJ") || sigla == QLatin1String("PR"))
        return 2;
    if (sigla == QLatin1String("RO"))
        return 6;
    return -1;
}

QJsonArray passosJson(const AutomacaoUF &automacao, const QString &inscricaoEstadual,
                      const QString &codigoImagem)
{
    // The keys and action words written here are the ones ScriptPassos compares, so both must
    // change together. An action word the script does not know would be run as a submit, its last
    // branch.
    QJsonArray passos;
    for (const PassoSintegra &p : automacao.passos) {
        QJsonObject o;
        switch (p.acao) {
        case Acao::Preencher:
            o.insert(QStringLiteral("acao"), QStringLiteral("preencher"));
            break;
        case Acao::Clicar:
            o.insert(QStringLiteral("acao"), QStringLiteral("clicar"));
            break;
        case Acao::Submeter:
            o.insert(QStringLiteral("acao"), QStringLiteral("submeter"));
            break;
        }
        const FormSintegra &f = p.elemento.form;
        // The JSON type carries the choice: forms(0) is sent as the number 0 and form("pfe") as
        // the text "pfe", and document.forms accepts either as a key.
        o.insert(QStringLiteral("form"), f.indice >= 0 ? QJsonValue(f.indice) : QJsonValue(f.nome));
        if (p.acao != Acao::Submeter)
            o.insert(QStringLiteral("elemento"), p.elemento.nome);
        if (p.acao == Acao::Preencher) {
            // For SP with registration "110" and picture code "X7", servico gets "ie" from fixo,
            // ie gets "110", key gets "X7", and the closing submit carries no value.
            const QString valor = p.valor == Valor::InscricaoEstadual ? inscricaoEstadual
                                  : p.valor == Valor::CodigoImagem    ? codigoImagem
                                                                      : p.fixo;
            o.insert(QStringLiteral("valor"), valor);
        }
        passos.append(o);
    }
    return passos;
}

QString scriptProcessaConsulta(const AutomacaoUF &automacao, const QString &inscricaoEstadual,
                               const QString &codigoImagem)
{
    // Hardening works on the finished JSON, after Qt has escaped quotes and backslashes; done
    // earlier, the backslashes it adds would themselves be escaped and reach the page as literal
    // text.
    const QByteArray json =
        QJsonDocument(passosJson(automacao, inscricaoEstadual, codigoImagem)).toJson(QJsonDocument::Compact);
    return chama(ScriptPassos, endureceJson(json));
}

QString scriptLeituraResultado()
{
    return chama(ScriptLeitura, QString::number(TamanhoMaximoPaginaSintegra));
}

QString scriptImagem(int indice)
{
    // The order must follow the script's parameters: picture index, largest side, largest data
    // address. An index of -1 matches no image, so the script then evaluates to an empty text.
    return chama(ScriptImagem, QStringLiteral("%1, %2, %3")
                                   .arg(indice)
                                   .arg(LadoMaximoImagemSintegra)
                                   .arg(TamanhoMaximoImagemSintegra));
}

QString scriptRetornoRJ()
{
    return QString::fromUtf8(ScriptRetornoRJ);
}

std::optional<QString> siteSintegra(const QString &uf)
{
    data::Query q(db::connection(), SqlEstado);
    // Unlike the table lookups, the code is bound as given, without trimming or upper-casing, so
    // it must already be spelled as in the UF column.
    q.bind(QStringLiteral("UF"), uf);
    q.exec();
    if (q.rowCount() == 0)
        return std::nullopt;
    return q.value(0, QStringLiteral("SITE_SINTEGRA")).toString().trimmed();
}

bool enderecoSintegraValido(const QString &endereco)
{
    // An address typed without its scheme parses as a bare path with no host, so it is refused
    // here rather than completed.
    const QUrl url(endereco.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // The host test alone is not enough, because other schemes, such as ftp, can carry a host too.
    const QString esquema = url.scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

} // namespace orvex::sales
