/* The chained result of the GARDEN example: #herbs goes on with the herb
   garden's own consultation. */
int hand_over();

int _herbs()
{
    return hand_over("the herb garden");
}
