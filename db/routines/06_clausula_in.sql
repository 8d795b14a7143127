-- Scratch lists (ORVEX.CLAUSULA_IN): a whole list of numbers under one key in
-- one call, for lists of thousands (the products of the call's price list,
-- key 12). The session is looked up once; the column default of the view
-- would look it up for every row. At most 100,000 numbers a call: a larger
-- list is refused whole, with 'ORVEX-20001: ...' (SQLSTATE P0001).
GRANT INSERT ON orvex.clausula_in_sessao TO orvex_definer;

CREATE OR REPLACE FUNCTION orvex.insere_clausula_in_numeros(p_chave numeric, p_numeros numeric[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  v_sessao uuid;
  v_total  integer := COALESCE(pg_catalog.cardinality(p_numeros), 0);
BEGIN
  IF v_total > 100000 THEN
    RAISE EXCEPTION 'ORVEX-20001: A lista tem % números; o limite é de 100.000 números por chamada.',
      pg_catalog.translate(pg_catalog.to_char(v_total, 'FM999,999,999,999'), ',', '.');
  END IF;
  v_sessao := orvex.sessao();
  INSERT INTO orvex.clausula_in_sessao (sessao, chave, numero)
  SELECT v_sessao, p_chave, u.numero FROM pg_catalog.unnest(p_numeros) AS u(numero);
END
$$;
ALTER FUNCTION orvex.insere_clausula_in_numeros(numeric, numeric[]) OWNER TO orvex_definer;
REVOKE ALL ON FUNCTION orvex.insere_clausula_in_numeros(numeric, numeric[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex.insere_clausula_in_numeros(numeric, numeric[]) TO orvex_user;
