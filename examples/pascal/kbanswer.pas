{ The answers of a consultation, for host programs of the Pascal that
  fendmir writes: an answer line, a choice among a factor's values, and a
  number that compares with the generated thresholds as the answer does. }
unit kbanswer;

interface

{ Reads one answer line as the knowledge base's own consultation
  (kbconsult) reads it; at the end of the input the consultation cannot go
  on: the program ends with exit status 0 (1 when standard input cannot be
  read at all). }
function read_answer: string;

{ Shows the factor's values and returns the number of the one chosen: the
  answer is the value's number or its name, in any letter case. }
function choose(const name: string; const values: array of string): integer;

{ Asks for the value of a numeric factor.

  The generated function compares the number with thresholds written with
  two decimals (_rain < 30.00), which Free Pascal keeps at the precision of
  extended; the real nearest to the answer can miss them (0.70 as a real is
  below the constant 0.70). The number returned is instead the nearest real
  not below the answer rounded down to hundredths, so it stands at or
  above every such threshold that the answer is at or above, and below
  every one that the answer is below. }
function enter_number(const name: string): real;

{ A value as the consultation shows it: a chained result by its name,
  without the # that marks it. }
function shown_value(const value: string): string;

implementation

const
  AnswerLength = 200;
  KeptDigits = 60;
  { What floor_to_hundredths found. }
  NotANumber = 0;
  Floored = 1;
  TooLarge = 2;
  { The I/O error of a standard input that is closed. }
  ClosedInput = 6;

{ Ends the consultation when standard input cannot be read: a closed
  standard input has nothing to read, as an empty one; any other failure
  (a directory, say) is named on standard error and ends with status 1. }
procedure check_input(status: integer);
begin
  if status = 0 then exit;
  writeln;
  if status = ClosedInput then
  begin
    writeln(stderr, 'consultation ended: no more answers');
    halt(0);
  end;
  writeln(stderr, 'standard input: cannot be read (error ', status, ')');
  halt(1);
end;

{ A line ends at a line feed (or at the end of the input); one carriage
  return before its end is dropped, any other carriage return and any zero
  byte are part of the answer, and the answer is cut to AnswerLength
  characters. }
function read_answer: string;
var
  answer: string[AnswerLength];
  c, last: char;
  total: longint;
  at_end: boolean;
begin
  {$I-}
  at_end := eof(input);
  check_input(ioresult);
  if at_end then
  begin
    writeln;
    writeln(stderr, 'consultation ended: no more answers');
    halt(0);
  end;
  answer := '';
  total := 0;
  last := #0;
  repeat
    at_end := eof(input);
    check_input(ioresult);
    if at_end then break;
    read(input, c);
    check_input(ioresult);
    if c = #10 then break;
    if length(answer) < AnswerLength then answer := answer + c;
    inc(total);
    last := c;
  until false;
  {$I+}
  { A dropped carriage return past the cut changes nothing. }
  if (last = #13) and (total <= AnswerLength) then delete(answer, length(answer), 1);
  read_answer := answer;
end;

{ The answer without the blanks and tabs around it. }
function trimmed(const answer: string): string;
var
  first, last: integer;
begin
  first := 1;
  while (first <= length(answer)) and (answer[first] in [' ', #9]) do inc(first);
  last := length(answer);
  while (last >= first) and (answer[last] in [' ', #9]) do dec(last);
  trimmed := copy(answer, first, last - first + 1);
end;

{ The number of the value that an answer chooses, 0 for none: a value's
  name as it stands, else a value's number, else a name in any case. }
function chosen_value(const values: array of string; const answer: string): integer;
var
  i, number: integer;
  digits: boolean;
begin
  chosen_value := 0;
  for i := high(values) downto 0 do
    if values[i] = answer then chosen_value := i + 1;
  if chosen_value <> 0 then exit;
  digits := (length(answer) >= 1) and (length(answer) <= 4);
  for i := 1 to length(answer) do
    if not (answer[i] in ['0'..'9']) then digits := false;
  if digits then
  begin
    number := 0;
    for i := 1 to length(answer) do number := number * 10 + ord(answer[i]) - ord('0');
    if (number >= 1) and (number <= length(values)) then
    begin
      chosen_value := number;
      exit;
    end;
  end;
  for i := high(values) downto 0 do
    if lowercase(values[i]) = lowercase(answer) then chosen_value := i + 1;
end;

function choose(const name: string; const values: array of string): integer;
var
  i, choice: integer;
begin
  writeln(name, '?');
  for i := 0 to high(values) do
    writeln('  ', i + 1, '  ', values[i]);
  repeat
    write('choose 1 to ', length(values), ': ');
    choice := chosen_value(values, trimmed(read_answer));
  until choice <> 0;
  choose := choice;
end;

{ Sets floor_text to the number that text stands for, rounded down to
  hundredths, as decimal text, and returns Floored. Returns NotANumber when
  the text is not a plain decimal number ([sign] digits [. digits]
  [exponent], blanks around it), and TooLarge when it has more than
  KeptDigits digits before the point, leading zeros not counted; floor_text
  is then the number as it stands, or a number as far out on its side
  within the range of extended. Below, the number is 0.<digits> times ten
  to the power point. }
function floor_to_hundredths(const text: string; var floor_text: string): integer;
var
  digits, magnitude: string;
  i, point, kept, size, d, exponent: longint;
  negative, minus, inexact, seen_point, seen_digit: boolean;
begin
  floor_to_hundredths := NotANumber;
  i := 1;
  while (i <= length(text)) and (text[i] in [' ', #9]) do inc(i);
  negative := false;
  if (i <= length(text)) and (text[i] in ['+', '-']) then
  begin
    negative := text[i] = '-';
    inc(i);
  end;
  digits := '';
  point := 0;
  seen_point := false;
  seen_digit := false;
  while (i <= length(text)) and ((text[i] in ['0'..'9']) or ((text[i] = '.') and not seen_point)) do
  begin
    if text[i] = '.' then
      seen_point := true
    else if (text[i] = '0') and (digits = '') then
    begin
      { A leading zero is no digit of the number: after the point it moves
        the first digit one place further down. }
      seen_digit := true;
      if seen_point then dec(point);
    end
    else
    begin
      seen_digit := true;
      digits := digits + text[i];
      if not seen_point then inc(point);
    end;
    inc(i);
  end;
  if not seen_digit then exit;
  if (i <= length(text)) and (text[i] in ['e', 'E']) then
  begin
    inc(i);
    minus := false;
    if (i <= length(text)) and (text[i] in ['+', '-']) then
    begin
      minus := text[i] = '-';
      inc(i);
    end;
    if (i > length(text)) or not (text[i] in ['0'..'9']) then exit;
    exponent := 0;
    while (i <= length(text)) and (text[i] in ['0'..'9']) do
    begin
      if exponent < 100000 then exponent := exponent * 10 + ord(text[i]) - ord('0');
      inc(i);
    end;
    if minus then exponent := -exponent;
    point := point + exponent;
  end;
  while (i <= length(text)) and (text[i] in [' ', #9]) do inc(i);
  if i <= length(text) then exit;
  if digits = '' then point := 0; { zero, whatever its exponent }
  if point > KeptDigits then
  begin
    if point > 4000 then
      floor_text := '1e4000'
    else
      floor_text := trimmed(text);
    if negative and (floor_text[1] <> '-') then floor_text := '-' + floor_text;
    floor_to_hundredths := TooLarge;
    exit;
  end;
  { The digits before the point and in the first two places after it; any
    other digit that is not 0 is dropped. }
  kept := point + 2;
  inexact := false;
  for d := kept + 1 to length(digits) do
    if (d >= 1) and (digits[d] <> '0') then inexact := true;
  size := kept;
  if size < 3 then size := 3;
  { Hundredths, at least three digits, with room for a carry in front. }
  magnitude := '0';
  for i := 1 to size do
  begin
    d := i - (size - kept);
    if (d >= 1) and (d <= length(digits)) then
      magnitude := magnitude + digits[d]
    else
      magnitude := magnitude + '0';
  end;
  if negative and inexact then
  begin
    { Down to hundredths is away from zero below zero. }
    i := length(magnitude);
    while magnitude[i] = '9' do
    begin
      magnitude[i] := '0';
      dec(i);
    end;
    magnitude[i] := succ(magnitude[i]);
  end;
  if magnitude[1] = '0' then delete(magnitude, 1, 1);
  insert('.', magnitude, length(magnitude) - 1);
  if negative then magnitude := '-' + magnitude;
  floor_text := magnitude;
  floor_to_hundredths := Floored;
end;

{ The nearest real not below x; beyond the reals, the largest real on x's
  side, which stands on x's side of every threshold. }
function real_not_below(x: extended): real;
const
  LargestReal = 1.7976931348623157e308;
var
  d, next: real;
  step: extended;
begin
  if x >= LargestReal then
  begin
    real_not_below := LargestReal;
    exit;
  end;
  if x <= -LargestReal then
  begin
    real_not_below := -LargestReal;
    exit;
  end;
  d := x;
  if d < x then
  begin
    { x lies within half a step above d: the smallest change that moves d
      takes it to the next real. }
    step := x - d;
    repeat
      next := d + step;
      step := step * 2;
    until next <> d;
    d := next;
  end;
  real_not_below := d;
end;

function enter_number(const name: string): real;
var
  answer, floor_text: string;
  number: extended;
  error: integer;
begin
  { A decimal number only, as the knowledge base's own consultation takes
    it: no hexadecimal, no infinity, no NaN. }
  repeat
    write(name, '? enter a number: ');
    answer := read_answer;
  until floor_to_hundredths(answer, floor_text) <> NotANumber;
  val(floor_text, number, error);
  enter_number := real_not_below(number);
end;

function shown_value(const value: string): string;
begin
  if (length(value) > 0) and (value[1] = '#') then
    shown_value := copy(value, 2, length(value) - 1)
  else
    shown_value := value;
end;

end.
