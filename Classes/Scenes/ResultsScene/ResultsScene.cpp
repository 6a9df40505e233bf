#include "Scenes/ResultsScene/ResultsScene.h"

ResultsScene* ResultsScene::create()
{
    return pf::createAutoreleased<ResultsScene>();
}
