
/*  knowledge base GARDEN  */
/* - - - - - - - - - - - - - - - - - - - - - - - - - - - */
/* Variables and functions used in this knowledge base:  */

int soil;
#define soil_clay  1
#define soil_sand  2

int _soil()
{ static char *values[] = {
  "soil",
  "clay",
  "sand"};
  return (findchar(values, 2));}

float rain;
extern float findnum();

float _rain()
{
  return (findnum("rain"));}

int advice;
#define cactus  1
#define roses  2
#define lilies  3
int _herbs();
#define  herbs  4

int _advice(val)
    int val;
{ static char *values[] = {
  "advice",
  "cactus",
  "roses",
  "lilies",
  "#herbs"};
  showanswer(values, val);}


/*- - - - - - - - - - - - - - - - - - - - - - - - -*/

GARDEN ()
{
 soil =  _soil();
 if (soil == soil_clay)
   {
     rain =  _rain();
     if (rain < 30.00)
       {
         _advice(cactus);
         return(cactus);
       }
     else if (rain >= 30.00)
       {
         _advice(roses);
         _advice(lilies);
         return(roses);
       }
   }
 else if (soil == soil_sand)
   {
     _advice(herbs);
     return(_herbs());
   }
}
