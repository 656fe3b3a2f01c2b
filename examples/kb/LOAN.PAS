FUNCTION LOAN:integer;

CONST    { values for factors and results }

  purpose_car = 1;
  purpose_house = 2;
  purpose_holiday = 3;
  history_good = 1;
  history_poor = 2;
  history_none = 3;
  employed_yes = 1;
  employed_no = 2;
  grant = 1;
  refuse = 2;
  guarantor = 3;
  review = 4;

VAR    { local variables for function return values }

  _purpose : integer;
  _income : real;
  _history : integer;
  _employed : integer;

BEGIN
 { Loan advice for the branch office.
 Answer each question as the applicant does. }
 { What is the loan for? }
 _purpose := purpose; {function call}
 if _purpose = purpose_car then
   begin
     { The applicant's yearly income. }
     _income := income; {function call}
     if _income < 20000.00 then
       begin
         { The applicant's record of repayments. }
         _history := history; {function call}
         if _history = history_good then
           begin
             { The bank's decision on the loan. }
             { Grant the loan with a guarantor. }
             decision(guarantor); {procedure call}
             LOAN:= guarantor;
           end
         else if _history = history_poor then
           begin
             { Two or more payments were missed. }
             { The bank's decision on the loan. }
             { Refuse the loan. }
             decision(refuse); {procedure call}
             LOAN:= refuse;
           end
         else if _history = history_none then
           begin
             { Is the applicant in work? }
             _employed := employed; {function call}
             if _employed = employed_yes then
               begin
                 { The bank's decision on the loan. }
                 { Grant the loan with a guarantor. }
                 decision(guarantor); {procedure call}
                 LOAN:= guarantor;
               end
             else if _employed = employed_no then
               begin
                 { The bank's decision on the loan. }
                 { Refuse the loan. }
                 decision(refuse); {procedure call}
                 LOAN:= refuse;
               end
           end
       end
     else if _income >= 20000.00 then
       begin
         { The bank's decision on the loan. }
         { Grant the loan. }
         decision(grant); {procedure call}
         LOAN:= grant;
       end
   end
 else if _purpose = purpose_house then
   begin
     { A mortgage needs a survey first. }
     { The applicant's record of repayments. }
     _history := history; {function call}
     if _history = history_good then
       begin
         { The applicant's yearly income. }
         _income := income; {function call}
         if _income < 50000.00 then
           begin
                 { The bank's decision on the loan. }
                 { Refer the application to a loan officer. }
                 decision(review); {procedure call}
                 __review; {chain to procedure}
           end
         else if _income >= 50000.00 then
           begin
             { The bank's decision on the loan. }
             { Grant the loan. }
             decision(grant); {procedure call}
             { Grant the loan with a guarantor. }
             decision(guarantor); {procedure call}
             LOAN:= grant;
           end
       end
     else if _history = history_poor then
       begin
         { Two or more payments were missed. }
         { The bank's decision on the loan. }
         { Refuse the loan. }
         decision(refuse); {procedure call}
         LOAN:= refuse;
       end
     else if _history = history_none then
       begin
         { The bank's decision on the loan. }
         { Refer the application to a loan officer. }
         decision(review); {procedure call}
         __review; {chain to procedure}
       end
   end
 else if _purpose = purpose_holiday then
   begin
     { Is the applicant in work? }
     _employed := employed; {function call}
     if _employed = employed_yes then
       begin
         { The bank's decision on the loan. }
         { Grant the loan. }
         decision(grant); {procedure call}
         LOAN:= grant;
       end
     else if _employed = employed_no then
       begin
         { The bank's decision on the loan. }
         { Refuse the loan. }
         decision(refuse); {procedure call}
         { Grant the loan with a guarantor. }
         decision(guarantor); {procedure call}
         LOAN:= refuse;
       end
   end
END;
