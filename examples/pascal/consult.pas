{ A consultation of the GARDEN knowledge base: the host program of the
  Pascal function that fendmir writes to GARDEN.PAS.

  The generated function asks its factors through one function per factor,
  named after the factor, and shows its conclusions through the procedure
  named after the result factor; a chained result calls the procedure "__"
  and the result's name. This program supplies them for GARDEN and runs the
  function:

      fendmir GARDEN n
      fpc consult.pas

  Each conclusion is shown as "advice: <value>" (a chained result without
  its #, as kbconsult shows it). The exit status is the
  number of the first conclusion reached (1 for cactus), or 0 when the
  input ended before a conclusion. }
program consult;

uses kbanswer;

const
  { The result factor's values, in the order of the knowledge base. }
  Conclusions: array[1..4] of string = ('cactus', 'roses', 'lilies', '#herbs');

var
  first_conclusion: integer = 0;

{ The factors that GARDEN's rules ask. }

function soil: integer;
begin
  soil := choose('soil', ['clay', 'sand']);
end;

function rain: real;
begin
  rain := enter_number('rain');
end;

{ The result factor: shows a conclusion. }
procedure advice(conclusion: integer);
begin
  writeln('advice: ', shown_value(Conclusions[conclusion]));
  if first_conclusion = 0 then
    first_conclusion := conclusion;
end;

{ The chained result #herbs goes on with the herb garden's own
  consultation. }
procedure __herbs;
begin
  writeln('handing over to the herb garden');
end;

{$I GARDEN.PAS}

begin
  GARDEN;
  halt(first_conclusion);
end.
