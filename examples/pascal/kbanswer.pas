{ The answers of a consultation, for host programs of the Pascal that
  fendmir writes: an answer line, a choice among a factor's values, and a
  number that compares with the generated thresholds as the answer does. }
unit kbanswer;

interface

{ Reads one answer line; at the end of the input the consultation cannot
  go on: the program ends with exit status 0. }
function read_answer: string;

{ Shows the factor's values and returns the number of the one chosen. }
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

implementation

const
  AnswerLength = 200;
  KeptDigits = 60;

function read_answer: string;
var
  answer: string[AnswerLength];
begin
  if eof(input) then
  begin
    writeln;
    writeln(stderr, 'consultation ended: no more answers');
    halt(0);
  end;
  readln(answer);
  read_answer := answer;
end;

function choose(const name: string; const values: array of string): integer;
var
  i, choice, error: integer;
begin
  writeln(name, '?');
  for i := 0 to high(values) do
    writeln('  ', i + 1, '  ', values[i]);
  repeat
    write('choose 1 to ', length(values), ': ');
    val(read_answer, choice, error);
  until (error = 0) and (choice >= 1) and (choice <= length(values));
  choose := choice;
end;

{ The number that text stands for, rounded down to hundredths, as decimal
  text; false when the text is not a plain decimal number ([sign] digits
  [. digits] [exponent]) of at most KeptDigits digits before the point. }
function floor_to_hundredths(const text: string; var floor_text: string): boolean;
var
  digits, magnitude: string;
  i, point, kept, size, d: integer;
  exponent: longint;
  negative, minus, inexact, seen_point: boolean;
begin
  floor_to_hundredths := false;
  i := 1;
  while (i <= length(text)) and (text[i] = ' ') do inc(i);
  negative := false;
  if (i <= length(text)) and (text[i] in ['+', '-']) then
  begin
    negative := text[i] = '-';
    inc(i);
  end;
  digits := '';
  point := 0;
  seen_point := false;
  while (i <= length(text)) and ((text[i] in ['0'..'9']) or ((text[i] = '.') and not seen_point)) do
  begin
    if text[i] = '.' then
      seen_point := true
    else
    begin
      digits := digits + text[i];
      if not seen_point then inc(point);
    end;
    inc(i);
  end;
  if digits = '' then exit;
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
  if (i <= length(text)) or (point > KeptDigits) then exit;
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
  floor_to_hundredths := true;
end;

{ The nearest real not below x. }
function real_not_below(x: extended): real;
var
  d, next: real;
  step: extended;
begin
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
  repeat
    write(name, '? enter a number: ');
    answer := read_answer;
    val(answer, number, error);
  until error = 0;
  if floor_to_hundredths(answer, floor_text) then val(floor_text, number, error);
  enter_number := real_not_below(number);
end;

end.
