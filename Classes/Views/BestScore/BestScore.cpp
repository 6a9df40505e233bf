#include "Views/BestScore/BestScore.h"

BestScore* BestScore::create()
{
    return pf::createAutoreleased<BestScore>();
}

BestScore* BestScore::createBestScoreNode()
{
    return create();
}
