FUNCTION GARDEN:integer;

CONST    { values for factors and results }

  soil_clay = 1;
  soil_sand = 2;
  cactus = 1;
  roses = 2;
  lilies = 3;
  herbs = 4;

VAR    { local variables for function return values }

  _soil : integer;
  _rain : real;

BEGIN
 _soil := soil; {function call}
 if _soil = soil_clay then
   begin
     _rain := rain; {function call}
     if _rain < 30.00 then
       begin
         advice(cactus); {procedure call}
         GARDEN:= cactus;
       end
     else if _rain >= 30.00 then
       begin
         advice(roses); {procedure call}
         advice(lilies); {procedure call}
         GARDEN:= roses;
       end
   end
 else if _soil = soil_sand then
   begin
     advice(herbs); {procedure call}
     __herbs; {chain to procedure}
   end
END;
