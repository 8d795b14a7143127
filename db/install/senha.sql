-- The application role's password (psql variable pw, from
-- ORVEX_ROLE_PASSWORD): set when the database has none, replaced when it is
-- another one, left alone when it is the same or not given.
SELECT orvex.define_senha_papel(:'pw')
 WHERE :'pw' <> ''
   AND NOT EXISTS (SELECT 1
                     FROM orvex.senha_papel p
                    WHERE p.hash = encode(sha256(convert_to(p.sal || :'pw', 'UTF8')), 'hex'));
