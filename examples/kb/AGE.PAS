FUNCTION AGE:integer;

CONST    { values for factors and results }

  AGE_young = 1;
  AGE_old = 2;
  buy = 1;
  sell = 2;

VAR    { local variables for function return values }

  _AGE : integer;

BEGIN
 _AGE := AGE; {function call}
 if _AGE = AGE_young then
   begin
     ADVICE(buy); {procedure call}
     AGE:= buy;
   end
 else if _AGE = AGE_old then
   begin
     ADVICE(sell); {procedure call}
     AGE:= sell;
   end
END;
