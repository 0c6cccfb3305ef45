/* The archive database, SQL dialect 1 (a DATE column holds date and time).
   krv-b7-mkdb creates an empty file with default character set NONE and runs these
   statements one by one, each committed on its own; "SET TERM" changes the statement
   terminator around the procedure bodies as it does in isql.

   Texts are Windows-1251 bytes in columns of character set NONE.
   Money amounts are NUMERIC(9,2): in dialect 1 a NUMERIC of up to 9 digits is kept as
   a scaled integer, so prices and totals are exact kopecks (a wider NUMERIC would be
   kept as a double and 33.10 * 3 would read 99.30000000000001). */

/* Row keys; a new row takes the next value just before it is posted. */
CREATE GENERATOR GEN_ARCH_ID;
CREATE GENERATOR GEN_WARE_ORDER_ID;
CREATE GENERATOR GEN_TARIFF_ID;
CREATE GENERATOR GEN_NOTEPAD_ID;
CREATE GENERATOR GEN_PICTURE_ID;

/* Receipt numbers. Generators stand outside transactions, so numbers can be drawn in a
   read transaction that is never committed; they run on when the receipts are cleared. */
CREATE GENERATOR GEN_ORDER_NUMBER;

/* The archive of made keys: one row per code recorded. */
CREATE TABLE ARCH (
  ID          INTEGER NOT NULL,
  C1          CHAR(2),
  C2          CHAR(2),
  C3          CHAR(2),
  C4          CHAR(2),
  C5          CHAR(2),
  C6          CHAR(2),
  C7          CHAR(2),
  C8          CHAR(2),
  MAKED_KEYS  INTEGER DEFAULT 0,
  KEY_TYPE    INTEGER,
  ENTER_MODE  INTEGER,
  COMMENT     VARCHAR(255),
  DATETIME    DATE,
  KEYCODE     COMPUTED BY (C1 || C2 || C3 || C4 || C5 || C6 || C7 || C8),
  ORIGINALKEY VARCHAR(16),
  CONSTRAINT PK_ARCH PRIMARY KEY (ID)
);

/* The list reads newest first; the print range and the statistics filter on DATETIME. */
CREATE DESCENDING INDEX IX_ARCH_ID_DESC ON ARCH (ID);
CREATE DESCENDING INDEX IX_ARCH_DATETIME_DESC ON ARCH (DATETIME);

/* Sales receipts. KEYCODE holds the eight code values separated by blanks. */
CREATE TABLE WARE_ORDER (
  ID          INTEGER NOT NULL,
  NUMBER      INTEGER,
  ORDERDATE   DATE,
  DESCRIPT    VARCHAR(255),
  PRICE       NUMERIC(9,2),
  WARECOUNT   INTEGER,
  TOTAL       COMPUTED BY (PRICE * WARECOUNT),
  KEY_TYPE    INTEGER,
  KEYCODE     VARCHAR(32),
  CONSTRAINT PK_WARE_ORDER PRIMARY KEY (ID)
);

CREATE DESCENDING INDEX IX_WARE_ORDER_DATE_NUMBER_DESC ON WARE_ORDER (ORDERDATE, NUMBER);

/* Price per key type 1..6. */
CREATE TABLE TARIFF (
  ID          INTEGER NOT NULL,
  KEY_TYPE    INTEGER,
  PRICE       NUMERIC(9,2),
  CONSTRAINT PK_TARIFF PRIMARY KEY (ID)
);

CREATE TABLE NOTEPAD (
  ID          INTEGER NOT NULL,
  DATETIME    DATE,
  DESCRIPTION VARCHAR(255),
  MEMO        BLOB SUB_TYPE 1 SEGMENT SIZE 4096,
  CONSTRAINT PK_NOTEPAD PRIMARY KEY (ID)
);

CREATE DESCENDING INDEX IX_NOTEPAD_DATETIME_DESC ON NOTEPAD (DATETIME);

/* The two deletion permissions, 1 or 0 (read as the texts "1" and "0"). DEL_ORDER
   governs the key archive list and DEL_ARCH the receipt list. */
CREATE TABLE SETUP (
  ID          INTEGER NOT NULL,
  DEL_ARCH    SMALLINT DEFAULT 0,
  DEL_ORDER   SMALLINT DEFAULT 0,
  CONSTRAINT PK_SETUP PRIMARY KEY (ID),
  CONSTRAINT CHK_SETUP_DEL_ARCH CHECK (DEL_ARCH IN (0, 1)),
  CONSTRAINT CHK_SETUP_DEL_ORDER CHECK (DEL_ORDER IN (0, 1))
);

/* The Cyfral reference: a picture file's bytes, unchanged, with a name, a type
   (4, 5, 6 for Cyfral-1..3, -1 for none) and a description. */
CREATE TABLE PICTURE (
  ID          INTEGER NOT NULL,
  PICNAME     VARCHAR(255),
  PICTURE     BLOB SUB_TYPE 0 SEGMENT SIZE 16384,
  PICTYPE     INTEGER,
  DESCRIPTION BLOB SUB_TYPE 1 SEGMENT SIZE 4096,
  CONSTRAINT PK_PICTURE PRIMARY KEY (ID)
);

SET TERM ^ ;

/* The number of the next receipt. */
CREATE PROCEDURE GET_NEXT_NUMBER
RETURNS (NEXTNUMBER INTEGER)
AS
BEGIN
  NEXTNUMBER = GEN_ID(GEN_ORDER_NUMBER, 1);
END^

/* The tariff price of a key type; NULL when the type has no tariff row. */
CREATE PROCEDURE GET_PRICE (KEY_TYPE INTEGER)
RETURNS (PRICE NUMERIC(9,2))
AS
BEGIN
  PRICE = NULL;
  SELECT FIRST 1 TARIFF.PRICE FROM TARIFF
    WHERE TARIFF.KEY_TYPE = :KEY_TYPE
    ORDER BY TARIFF.ID
    INTO :PRICE;
END^

SET TERM ; ^

/* Delivered rows: one price per key type, in roubles, and both permissions off. */
INSERT INTO TARIFF (ID, KEY_TYPE, PRICE) VALUES (GEN_ID(GEN_TARIFF_ID, 1), 1, 150.00);
INSERT INTO TARIFF (ID, KEY_TYPE, PRICE) VALUES (GEN_ID(GEN_TARIFF_ID, 1), 2, 150.00);
INSERT INTO TARIFF (ID, KEY_TYPE, PRICE) VALUES (GEN_ID(GEN_TARIFF_ID, 1), 3, 150.00);
INSERT INTO TARIFF (ID, KEY_TYPE, PRICE) VALUES (GEN_ID(GEN_TARIFF_ID, 1), 4, 200.00);
INSERT INTO TARIFF (ID, KEY_TYPE, PRICE) VALUES (GEN_ID(GEN_TARIFF_ID, 1), 5, 200.00);
INSERT INTO TARIFF (ID, KEY_TYPE, PRICE) VALUES (GEN_ID(GEN_TARIFF_ID, 1), 6, 200.00);

INSERT INTO SETUP (ID, DEL_ARCH, DEL_ORDER) VALUES (1, 0, 0);
