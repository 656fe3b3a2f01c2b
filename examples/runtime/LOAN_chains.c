/* The chained result of the LOAN example: #review hands the application
   over to a loan officer's own consultation. */
int hand_over();

int _review()
{
    return hand_over("the loan officer's review");
}
