#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

namespace orvex::test {

// Stand-in Sintegra inquiry pages of the states on loopback (127.0.0.1).
// Each state's page at "/<UF>" is generated from the module's automation
// table: dummy forms in front where the table counts forms by position, the
// named forms and elements, a button that sends every field of the page (or
// a form that the table sends with submit()), and for the states that ask
// for a picture code the picture at the table's image position.
//
// The form's action ("/<UF>/resultado") records the fields it received and
// answers a result page whose FONT elements hold a status label and, at the
// state's offset after it, the status the test chose. RJ's result page
// carries the form f_result, whose action ("/RJ/retorno") is recorded too.
class SintegraStandIn {
public:
    // Which page fails to load (an HTTP 500 without a body).
    enum class Falha { Nenhuma, Consulta, Resultado };

    SintegraStandIn();
    ~SintegraStandIn();
    SintegraStandIn(const SintegraStandIn &) = delete;
    SintegraStandIn &operator=(const SintegraStandIn &) = delete;

    // "http://127.0.0.1:<port>/<UF>".
    QString endereco(const QString &uf) const;

    // The status the result pages show (default "HABILITADO").
    void setSituacao(const QString &situacao);
    void setFalha(Falha falha);
    // The inquiry page leaves out the element that receives the IE.
    void setSemElementoIE(bool sem);

    // The fields each action received, by path ("/BA/resultado",
    // "/RJ/retorno"); a path not requested is absent.
    QMap<QString, QMap<QString, QString>> recebidos() const;

    // The picture the pages show: PNG bytes.
    QByteArray imagemPng() const;

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};

} // namespace orvex::test
