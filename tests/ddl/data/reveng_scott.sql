

CREATE TABLE DEPT
(
   DEPTNO	NUMBER  (2, 0) ,
   DNAME	VARCHAR2  (14) 
)
;

ALTER TABLE DEPT ADD CONSTRAINT PK_DEPT PRIMARY KEY (DEPTNO);




Grant SELECT ON DEPT to HR;



CREATE OR REPLACE procedure p1 is
begin null; end;



CREATE OR REPLACE TRIGGER 
 DEPT_BI before insert on DEPT  begin null; end;


  CREATE OPERATOR "OTHER"."OP1";


  CREATE SEQUENCE "SCOTT"."S1";