"""The codes screen: every three-sign code the player's signs can form, with its signs, its name
and what it does, in each language of the string tables."""

from model import NodeRef, comp, node
from ui import (BODY, CREAM, GOLD, GOLD_LIGHT, INDIGO, INDIGO_DEEP, INDIGO_LIGHT, LEFT, RED, RIGHT, SMALL, TOP,
                TOP_LEFT, WHITE, label, panel, picture, rect, round_button, shadowed_label, stretch, HEADER)

# code, skill, (name in en fr es de ja zh), (what it does in en fr es de ja zh); in the order
# a player meets them: the six codes of A, B and C first, then those that need D.
CODES = (
    ("ABC", "FireBall",
     ("Fire ball", "Boule de feu", "Bola de fuego", "Feuerball", "火の玉", "火球"),
     ("A fireball that bursts on the first enemy", "Une boule de feu qui explose sur le premier ennemi",
      "Una bola de fuego que estalla en el primer enemigo", "Ein Feuerball, der am ersten Gegner explodiert",
      "最初の敵に当たって爆発する火の玉", "击中第一个敌人时爆炸的火球")),
    ("CBA", "Laser",
     ("Laser", "Laser", "Láser", "Laser", "レーザー", "激光"),
     ("A beam that burns everything in its line", "Un rayon qui brûle tout sur sa ligne",
      "Un rayo que quema todo a su paso", "Ein Strahl, der alles in seiner Linie verbrennt",
      "直線上のすべてを焼く光線", "烧毁直线上一切的光束")),
    ("ACB", "Paralysis",
     ("Paralysis", "Paralysie", "Parálisis", "Lähmung", "金縛り", "定身术"),
     ("Freezes every enemy of the stage for a while", "Fige un moment tous les ennemis de l'étape",
      "Paraliza un rato a todos los enemigos de la etapa", "Lähmt kurz alle Gegner der Etappe",
      "この場の敵をしばらく動けなくする", "让本阶段所有敌人暂时无法行动")),
    ("BAC", "Pistols",
     ("Pistols", "Pistolets", "Pistolas", "Pistolen", "二丁拳銃", "双枪"),
     ("Quick shots at the nearest enemies", "Des tirs rapides sur les ennemis proches",
      "Disparos rápidos a los enemigos cercanos", "Schnelle Schüsse auf die nächsten Gegner",
      "近くの敵を素早く撃つ", "向最近的敌人快速射击")),
    ("CAB", "Mutation",
     ("Mutation", "Mutation", "Mutación", "Mutation", "変異", "变异"),
     ("A ray that turns enemies into harmless beasts", "Un rayon qui change les ennemis en bêtes inoffensives",
      "Un rayo que convierte a los enemigos en bestias inofensivas",
      "Ein Strahl, der Gegner in harmlose Tiere verwandelt", "敵を無害な獣に変える光線", "把敌人变成无害野兽的射线")),
    ("BCA", "InvokeBugs",
     ("Bug swarm", "Essaim d'insectes", "Enjambre", "Insektenschwarm", "虫の群れ", "虫群"),
     ("Bugs that chase and bite the enemies", "Des insectes qui chassent et mordent les ennemis",
      "Insectos que persiguen y muerden a los enemigos", "Insekten, die Gegner jagen und beißen",
      "敵を追いかけて噛みつく虫たち", "追咬敌人的虫子")),
    ("BDA", "InvokeBugQueen",
     ("Bug queen", "Reine des insectes", "Reina insecto", "Insektenkönigin", "女王虫", "虫后"),
     ("A queen that sends her swarm at the enemies", "Une reine qui lance son essaim sur les ennemis",
      "Una reina que lanza su enjambre contra los enemigos", "Eine Königin, die ihren Schwarm auf Gegner hetzt",
      "群れを敵にけしかける女王虫", "派出虫群攻击敌人的虫后")),
    ("DAC", "BlackHole",
     ("Black hole", "Trou noir", "Agujero negro", "Schwarzes Loch", "ブラックホール", "黑洞"),
     ("Pulls the enemies in and swallows them", "Aspire les ennemis et les avale",
      "Atrae a los enemigos y se los traga", "Zieht Gegner an und verschluckt sie", "敵を吸い込んで飲み込む",
      "吸入并吞噬敌人")),
    ("ABD", "ShootingBalls",
     ("Blast balls", "Boules explosives", "Bolas explosivas", "Sprengkugeln", "爆裂弾", "爆裂弹"),
     ("Balls that bounce along and blow up", "Des boules qui rebondissent puis explosent",
      "Bolas que rebotan y luego explotan", "Kugeln, die springen und explodieren", "跳ねて爆発する玉",
      "弹跳后爆炸的球")),
    ("ADB", "Shurikens",
     ("Shurikens", "Shurikens", "Shurikens", "Shuriken", "手裏剣", "手里剑"),
     ("A fan of stars that stick in what they hit", "Un éventail d'étoiles qui se plantent dans leur cible",
      "Un abanico de estrellas que se clavan al impactar", "Ein Fächer aus Sternen, die stecken bleiben",
      "扇状に飛び、当たると刺さる手裏剣", "扇形飞出、击中即插入的手里剑")),
    ("DCB", "Resizer",
     ("Shrink", "Rétrécir", "Encoger", "Schrumpfen", "縮小術", "缩小术"),
     ("Shrinks every enemy of the stage", "Rétrécit tous les ennemis de l'étape",
      "Encoge a todos los enemigos de la etapa", "Lässt alle Gegner der Etappe schrumpfen",
      "この場の敵をすべて小さくする", "缩小本阶段所有敌人")),
    ("DBA", "Tornado",
     ("Tornado", "Tornade", "Tornado", "Tornado", "竜巻", "龙卷风"),
     ("A whirlwind that sweeps the enemies away", "Un tourbillon qui emporte les ennemis",
      "Un torbellino que arrastra a los enemigos", "Ein Wirbelsturm, der Gegner fortreißt", "敵を吹き飛ばす竜巻",
      "卷走敌人的旋风")),
    ("BCD", "FirePunch",
     ("Fire punch", "Poing de feu", "Puño de fuego", "Feuerfaust", "炎の拳", "火焰拳"),
     ("A burning fist strikes ahead", "Un poing enflammé frappe devant", "Un puño ardiente golpea al frente",
      "Eine brennende Faust schlägt nach vorn", "燃える拳で前方を打つ", "燃烧的拳头向前猛击")),
    ("BDC", "BallRaiton",
     ("Ball lightning", "Boule de foudre", "Bola de rayos", "Kugelblitz", "雷球", "雷球"),
     ("A thunder ball that shocks the enemies near it", "Une boule de foudre qui électrise les ennemis proches",
      "Una bola de trueno que electrocuta a los enemigos cercanos", "Ein Donnerball, der nahe Gegner schockt",
      "近くの敵をしびれさせる雷の玉", "电击附近敌人的雷球")),
    ("CDA", "BubbleBlast",
     ("Bubble blast", "Rafale de bulles", "Burbujas", "Blasensturm", "泡の嵐", "泡泡冲击"),
     ("Bubbles that carry the enemies off", "Des bulles qui emportent les ennemis",
      "Burbujas que se llevan a los enemigos", "Blasen, die Gegner davontragen", "敵を包んで運び去る泡",
      "把敌人带走的泡泡")),
    ("ACD", "Katana",
     ("Katana", "Katana", "Katana", "Katana", "刀", "武士刀"),
     ("A wide slash that cuts through the enemies", "Une large entaille qui tranche les ennemis",
      "Un tajo amplio que corta a los enemigos", "Ein weiter Hieb quer durch die Gegner", "敵をなぎ払う大きな斬撃",
      "横扫敌人的大范围斩击")),
    ("CDB", "Charm",
     ("Charm", "Charme", "Encanto", "Bann", "魅了", "魅惑"),
     ("Turns an enemy against its friends", "Retourne un ennemi contre ses alliés",
      "Pone a un enemigo contra sus aliados", "Hetzt einen Gegner gegen seine Freunde", "敵を仲間に襲いかからせる",
      "让敌人攻击自己的同伴")),
    ("DCA", "LineBumper",
     ("Bumpers", "Rebonds", "Rebotes", "Prallwand", "バンパー", "弹板"),
     ("A row of bumpers knocks the enemies back", "Une rangée de rebonds repousse les ennemis",
      "Una fila de rebotes aleja a los enemigos", "Eine Reihe Prallkissen stößt Gegner zurück",
      "並んだバンパーが敵をはね返す", "一排弹板把敌人弹开")),
    ("DAB", "DarkHands",
     ("Dark hands", "Mains obscures", "Manos oscuras", "Schattenhände", "闇の手", "暗影之手"),
     ("Shadow hands rise and grab the enemies", "Des mains d'ombre surgissent et saisissent les ennemis",
      "Manos de sombra surgen y atrapan a los enemigos", "Schattenhände steigen auf und packen Gegner",
      "闇の手が現れて敵をつかむ", "暗影之手升起抓住敌人")),
    ("CBD", "KunaiRain",
     ("Kunai rain", "Pluie de kunais", "Lluvia de kunais", "Kunai-Regen", "クナイの雨", "苦无雨"),
     ("Knives rain down and pin the enemies", "Des couteaux pleuvent et clouent les ennemis",
      "Llueven cuchillos que clavan a los enemigos", "Messer regnen herab und nageln Gegner fest",
      "クナイが降り注ぎ敵を縫い止める", "苦无如雨落下钉住敌人")),
    ("DBC", "Fear",
     ("Fear", "Peur", "Miedo", "Furcht", "恐怖", "恐惧"),
     ("Makes every enemy of the stage run away", "Fait fuir tous les ennemis de l'étape",
      "Hace huir a todos los enemigos de la etapa", "Lässt alle Gegner der Etappe fliehen",
      "この場の敵をすべて逃げ出させる", "让本阶段所有敌人逃跑")),
    ("ADC", "Hydrocanon",
     ("Water cannon", "Canon à eau", "Cañón de agua", "Wasserkanone", "水砲", "水炮"),
     ("A jet of water that pushes the enemies back", "Un jet d'eau qui repousse les ennemis",
      "Un chorro de agua que empuja a los enemigos", "Ein Wasserstrahl, der Gegner zurückdrängt",
      "敵を押し返す水の噴射", "击退敌人的水柱")),
    ("BAD", "Boost",
     ("Boost", "Accélération", "Impulso", "Turbo", "加速", "加速"),
     ("Your ninja casts faster for a while", "Ton ninja lance plus vite un moment", "Tu ninja lanza más rápido un rato",
      "Dein Ninja wirkt eine Weile schneller", "しばらく術を速く出せる", "一段时间内施术更快")),
)

TEXTS = {
    "CODES_TITLE": ("Sign codes", "Codes des signes", "Códigos de signos", "Zeichen-Codes", "印の組み合わせ",
                    "手印组合"),
    "CODES_HINT": ("Tap three signs in a row to cast", "Touche trois signes à la suite pour lancer",
                   "Toca tres signos seguidos para lanzar", "Tippe drei Zeichen nacheinander",
                   "3つの印を続けて押して術を放つ", "连续点击三个手印即可施术"),
    "CODES_OPEN": ("Sign codes", "Codes des signes", "Códigos", "Zeichen-Codes", "印の組み合わせ", "手印组合"),
}

ROW_SIZE = (1180, 92)
TAG_WIDTH = 128
ROW_SPACING = 6
SIGN = 78


def strings():
    """The screen's entries for the string tables."""
    table = dict(TEXTS)
    for _, skill, names, infos in CODES:
        table["CODE_" + skill] = names
        table["CODE_" + skill + "_INFO"] = infos
    return table


def code_row(index, code, skill, strings_):
    """One code: its three signs, its name, what it does, and a "New!" tag for codes just unlocked."""
    signs = [picture("Sign%d" % i, "Pictures/Signs/" + letter, rect(LEFT, (10 + i * (SIGN + 4), 0), (SIGN, SIGN),
                                                                    pivot=(0, 0.5)))
             for i, letter in enumerate(code)]
    x = 10 + 3 * (SIGN + 4) + 16
    return node("Code" + code, rect(TOP, (0, 0), ROW_SIZE, pivot=(0.5, 1)),
                comp("Image", sprite="Pictures/Panel", color=INDIGO if index % 2 else INDIGO_LIGHT),
                children=signs + [
                    label("Name", "CODE_" + skill, strings_, rect(LEFT, (x, 0), (300, 80), pivot=(0, 0.5)), 42,
                          GOLD_LIGHT, bold=True, align="MiddleLeft", fit="Shrink"),
                    label("Info", "CODE_" + skill + "_INFO", strings_,
                          rect(LEFT, (x + 312, 0), (ROW_SIZE[0] - x - 312 - TAG_WIDTH - 24, 88), pivot=(0, 0.5)), 32,
                          CREAM, align="MiddleLeft"),
                    panel("New", rect(RIGHT, (-10, 0), (TAG_WIDTH, 50), pivot=(1, 0.5)), RED, "Pictures/Button",
                          active=False, children=[
                              label("Label", "PROMO_NEW", strings_, stretch((8, 0, 8, 0)), 28, WHITE, bold=True,
                                    fit="Shrink"),
                          ]),
                ])


def menu_codes(strings_, side_margin, top_margin):
    rows = [code_row(i, code, skill, strings_) for i, (code, skill, _, _) in enumerate(CODES)]
    content = node("content", stretch((0, 40, 0, 360)),
                   comp("VerticalLayout", spacing=ROW_SPACING, childAlignment="UpperCenter"), children=rows)
    header = panel("Header", rect((0, 1), (0, 0), (0, 340), pivot=(0.5, 1), anchor_max=(1, 1)), INDIGO, "", children=[
        picture("Trim", "", rect((0, 0), (0, 0), (0, 10), pivot=(0.5, 0), anchor_max=(1, 0)), GOLD),
        round_button("bBack", rect(TOP_LEFT, (side_margin, -top_margin), (150, 150)), "Pictures/Cross", RED),
        shadowed_label("Title", "CODES_TITLE", strings_, rect(TOP, (0, -top_margin), (760, 150), pivot=(0.5, 1)),
                       HEADER, GOLD_LIGHT),
        label("Hint", "CODES_HINT", strings_, rect(TOP, (0, -250), (1100, 76), pivot=(0.5, 1)), BODY, CREAM,
              fit="Shrink"),
    ])
    menu_node = node("MenuCodes", stretch(), comp("MenuCodes"), active=False, children=[
        picture("Background", "", stretch(), INDIGO_DEEP, raycast=True),
        header,
        content,
    ])
    fields = menu_node["components"][1]
    fields.update(bBack=NodeRef(header["children"][1]), content=NodeRef(content))
    return menu_node
