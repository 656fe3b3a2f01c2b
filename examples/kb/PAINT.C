
/*  knowledge base PAINT  */
/* - - - - - - - - - - - - - - - - - - - - - - - - - - - */
/* Variables and functions used in this knowledge base:  */

int COLOR;
#define COLOR_RED  1
#define COLOR_GREEN  2
#define COLOR_BLUE  3

int _COLOR()
{ static char *values[] = {
  "COLOR",
  "RED",
  "GREEN",
  "BLUE"};
  return (findchar(values, 3));}

float SIZE;
extern float findnum();

float _SIZE()
{
  return (findnum("SIZE"));}

int FINISH;
#define GLOSS  1
#define MATT  2
#define SATIN  3

int _FINISH(val)
    int val;
{ static char *values[] = {
  "FINISH",
  "GLOSS",
  "MATT",
  "SATIN"};
  showanswer(values, val);}


/*- - - - - - - - - - - - - - - - - - - - - - - - -*/

PAINT ()
{
 COLOR =  _COLOR();
 if (COLOR == COLOR_RED)
   {
     SIZE =  _SIZE();
     if (SIZE < 2.50)
       {
         _FINISH(GLOSS);
         return(GLOSS);
       }
     else if (SIZE >= 2.50)
       {
         _FINISH(MATT);
         return(MATT);
       }
   }
 else if (COLOR == COLOR_GREEN)
   {
     _FINISH(SATIN);
     _FINISH(GLOSS);
     return(SATIN);
   }
 else if (COLOR == COLOR_BLUE)
   {
     _FINISH(MATT);
     return(MATT);
   }
}
