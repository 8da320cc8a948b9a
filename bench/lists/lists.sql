-- The rows of the list benchmarks: as many as the one row of the table
-- "wanted" asks for, in six regions, with a note of 20 to 200 characters
-- cut at word starts from a longer text.
CREATE TABLE prose(t TEXT);
INSERT INTO prose VALUES('the crates left the yard late on a wet morning and the driver took the long road by the river '
  || 'so that the fragile goods would not be shaken on the cobbles near the old market where the carts '
  || 'still stand in rows each week while the traders argue about prices and weights and the weather ');
CREATE TABLE lines(id INTEGER PRIMARY KEY, region TEXT, customer TEXT, item TEXT, qty INTEGER, price REAL, note TEXT);
WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < (SELECT n FROM wanted))
INSERT INTO lines
SELECT x,
       'Region ' || char(65 + x * 5 % 6),
       'Customer ' || (x * 613 % 2000 + 1),
       'Item ' || (x * 37 % 900 + 1),
       x * 11 % 70 + 1,
       (x * 7919 % 250000) / 100.0,
       rtrim(substr(t, instr(substr(t, 1 + x * 13 % 150), ' ') + x * 13 % 150 + 1, 20 + x * 31 % 181))
FROM c, prose;
DROP TABLE prose;
