FUNCTION PAINT:integer;

CONST    { values for factors and results }

  COLOR_RED = 1;
  COLOR_GREEN = 2;
  COLOR_BLUE = 3;
  GLOSS = 1;
  MATT = 2;
  SATIN = 3;

VAR    { local variables for function return values }

  _COLOR : integer;
  _SIZE : real;

BEGIN
 _COLOR := COLOR; {function call}
 if _COLOR = COLOR_RED then
   begin
     _SIZE := SIZE; {function call}
     if _SIZE < 2.50 then
       begin
         FINISH(GLOSS); {procedure call}
         PAINT:= GLOSS;
       end
     else if _SIZE >= 2.50 then
       begin
         FINISH(MATT); {procedure call}
         PAINT:= MATT;
       end
   end
 else if _COLOR = COLOR_GREEN then
   begin
     FINISH(SATIN); {procedure call}
     FINISH(GLOSS); {procedure call}
     PAINT:= SATIN;
   end
 else if _COLOR = COLOR_BLUE then
   begin
     FINISH(MATT); {procedure call}
     PAINT:= MATT;
   end
END;
