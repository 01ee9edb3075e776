

SET SQLBLANKLINES ON
CREATE TABLE ALL_TYPES
(
   ID	NUMBER  (10, 0) NOT NULL,
   QTY	NUMBER  (*, 0) ,
   AMOUNT	NUMBER ,
   RATIO	FLOAT  (126) ,
   CODE	CHAR  (2 BYTE) DEFAULT 'XX' NOT NULL,
   NAME	VARCHAR2  (40 CHAR) ,
   NNAME	NVARCHAR2  (20) ,
   NCODE	NCHAR  (1) ,
   BORN	DATE ,
   STAMP	TIMESTAMP(6)  ,
   STAMP_TZ	TIMESTAMP(6) WITH TIME ZONE  ,
   STAMP_LTZ	TIMESTAMP(6) WITH LOCAL TIME ZONE  ,
   SPAN_YM	INTERVAL YEAR(2) TO MONTH ,
   SPAN_DS	INTERVAL DAY(2) TO SECOND(6) ,
   BYTES	RAW  (16) ,
   DOC	CLOB ,
   NDOC	NCLOB ,
   PIC	BLOB ,
   EXT_FILE	BFILE ,
   OLD_TEXT	LONG ,
   RID	ROWID ,
   URID	UROWID  (4000) ,
   BF	BINARY_FLOAT ,
   BD	BINARY_DOUBLE ,
   XML	XMLTYPE ,
   ADDR	HR.ADDRESS_T ,
   "Date"	DATE DEFAULT SYSDATE,
   CONSTRAINT ALL_TYPES_QTY_CK CHECK (qty > 0),
   CONSTRAINT ALL_TYPES_CODE_CK CHECK (code in ('XX',

'YY'))
)
;
SET SQLBLANKLINES OFF

SET SQLBLANKLINES ON
Comment on TABLE  ALL_TYPES is 'All types.

One column of each.';
SET SQLBLANKLINES OFF

SET SQLBLANKLINES ON

Comment on Column ALL_TYPES.ID is 'it''s the key.

Never reused.';
SET SQLBLANKLINES OFF

CREATE UNIQUE INDEX ALL_TYPES_PK
 ON ALL_TYPES (
   ID
)
;

ALTER TABLE ALL_TYPES ADD CONSTRAINT ALL_TYPES_PK PRIMARY KEY (ID);





CREATE TABLE "Order Lines"
(
   ORDER_ID	NUMBER  (10, 0) NOT NULL,
   "Line No"	NUMBER  (4, 0) ,
   "Date"	DATE DEFAULT SYSDATE NOT NULL,
   PRODUCT	VARCHAR2  (30 BYTE) 
)
;

Comment on TABLE  "Order Lines" is '';

 

CREATE INDEX "Order_Lines_IX"
 ON "Order Lines" (
   UPPER("PRODUCT"),
   "Date" DESC
)
;







ALTER TABLE "Order Lines" ADD CONSTRAINT "Order_Lines_FK" FOREIGN KEY (ORDER_ID) REFERENCES HR.ORDERS( ORDER_ID) ON DELETE CASCADE;

CREATE OR REPLACE package pkg is
  procedure run;
end pkg;
/

CREATE OR REPLACE package body pkg is
  procedure run is
  begin
    null;
  end;
end pkg;
/

CREATE OR REPLACE TRIGGER 
 ORDER_LINES_BI
before insert on "Order Lines"
for each row
  begin
  :new."Date" := sysdate;
end;
/

SET SQLBLANKLINES ON
SET SQLTERMINATOR OFF
CREATE OR REPLACE VIEW  EMP_V
(
   EMPNO,
   "Full Name"
)
AS 
select empno -- the key;
     , ename "Full Name"

  from emp
/
SET SQLTERMINATOR ON
SET SQLBLANKLINES OFF

SET DEFINE OFF
Comment on TABLE  SCOTT.EMP_V is 'Staff & contractors';
SET DEFINE ON

 



SET SQLBLANKLINES ON

  CREATE MATERIALIZED VIEW "SCOTT"."MV" AS SELECT *

  FROM "SCOTT"."ALL_TYPES";
SET SQLBLANKLINES OFF