-- The application role reaches every object of the ERP schemas; logins are
-- NOINHERIT members and get these rights only once the session set-up has
-- checked the role password and set the role.
DO $$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['orvex','orvex_ven','orvex_fin','orvex_fis','orvex_crm','orvex_mat','orvex_rh','orvex_pcp'] LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO orvex_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO orvex_user', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO orvex_user', s);
  END LOOP;
END $$;
-- Logins reach the role-password check before they hold the role.
GRANT USAGE ON SCHEMA orvex TO PUBLIC;
-- The hash of the role password is read and written by the definer
-- functions only.
REVOKE ALL ON orvex.senha_papel FROM orvex_user, PUBLIC;
GRANT SELECT, INSERT, UPDATE ON orvex.senha_papel TO orvex_definer;
-- The session-private tables and the session registry are reached through
-- the views and the definer functions only (85_sessao.sql): a direct read or
-- delete would cross sessions.
REVOKE ALL ON orvex.clausula_in_sessao, orvex_crm.temp_item_pedido_sessao, orvex.sessao_ativa
  FROM orvex_user, PUBLIC;
