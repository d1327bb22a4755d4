import { animalTypeLabel } from '@/core/animals/ledgerLabels';
import { addDays, farmToday } from '@/platform/bridge/dates';
import {
  DEMO_BUFFALO_PRESET,
  DEMO_CATTLE_PRESET,
  seedOf,
  type DemoKind,
  type DemoSpeciesPreset,
} from './demoPresets';

export interface DemoAnimal {
  code: string;
  display_name: string;
  animal_type: string;
  sex: 'hembra' | 'macho';
  breed: string;
  current_lote: string;
  ageMonths: number;
  entry_weight: number;
  current_weight: number;
  origin: 'compra' | 'nacimiento';
}

export interface DemoSale {
  daysAgo: number;
  litros: number;
  tipo: 'Bufala' | 'Vaca';
  precio_usd: number;
  precio_cop: number;
  tasa_bcv: number;
  tasa_p2p: number;
  tasa_cop: number;
}

export interface DemoTreatment {
  daysAgo: number;
  cantidad: number;
  lote: string;
  tipo: string;
  medicamento: string;
  dias_reaplicacion: number;
  validacion: boolean;
}

export interface DemoMovement {
  daysAgo: number;
  quantity: number;
  lote: string;
  observation: string;
  /** The ledger's kind, as every screen writes it: "Búfala", "Búfalo", "Vaca" or "Toro". */
  animal_type: string;
  sex: 'Hembra' | 'Macho';
}

export interface DemoLactation {
  code: string;
  species: string;
  calvingDaysAgo: number;
  baseAm: number;
  basePm: number;
}

export interface DemoBirth {
  daysAgo: number;
  sex: 'Macho' | 'Hembra';
  childCode: string;
  motherCode: string;
  fatherCode: string;
  animalType: 'Bufalo' | 'Vacuno';
  weight: number;
  observation: string;
}

export interface DemoDataset {
  animals: DemoAnimal[];
  sales: DemoSale[];
  treatments: DemoTreatment[];
  movements: DemoMovement[];
  lactations: DemoLactation[];
  births: DemoBirth[];
}

export type Random = () => number;

const oneDecimal = (v: number) => Math.round(v * 10) / 10;

/** A linear congruential generator; exact in double precision, so every run draws the same. */
export function createSeededRandom(seed: number): Random {
  let s = seed;
  return () => {
    s = (s * 9301 + 49297) % 233280;
    return s / 233280;
  };
}

export function pickWithOffset<T>(random: Random, list: readonly T[], offset: number): T {
  return list[(Math.floor(random() * list.length) + offset) % list.length]!;
}

/** Fisher–Yates with a fresh generator of the seed. */
export function seededShuffle<T>(list: readonly T[], seed: number): T[] {
  const out = [...list];
  const random = createSeededRandom(seed);
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j]!, out[i]!];
  }
  return out;
}

const ROMAN = ['', 'II', 'III', 'IV', 'V'];

/** Hands out the shuffled pool in turn; a second round adds "II", then "III" … and from the sixth a number. */
export function makeNameSequence(pool: readonly string[], seed: number): () => string {
  const names = seededShuffle(pool, seed);
  let k = 0;
  return () => {
    const name = names[k % names.length]!;
    const round = Math.floor(k / names.length);
    k++;
    if (round === 0) return name;
    return `${name} ${round < ROMAN.length ? ROMAN[round] : String(round + 1)}`;
  };
}

/** The farm's calendar date n days back (ahead when negative), so "today" is never tomorrow late at night. */
export function daysAgoIso(n: number, now: Date = new Date()): string {
  return addDays(farmToday(now), -n);
}

/**
 * daysAgoIso for many rows at one moment: the farm's today is reckoned once, since finding the
 * zone behind it costs far more than the day arithmetic.
 */
export function daysAgoFrom(now: Date = new Date()): (n: number) => string {
  const today = farmToday(now);
  return (n) => addDays(today, -n);
}

const code = (preset: DemoSpeciesPreset, n: number) => `${preset.prefix}-${String(n).padStart(3, '0')}`;

export function buildDemoHerd(preset: DemoSpeciesPreset, n: number): DemoAnimal[] {
  const total =
    preset.producingCount + preset.dryCount + preset.heiferCount + preset.bullCount + preset.calfCount;
  const scale = n / total;
  const producing = Math.round(preset.producingCount * scale);
  const dry = Math.round(preset.dryCount * scale);
  const heifers = Math.round(preset.heiferCount * scale);
  const bulls = Math.max(2, Math.round(preset.bullCount * scale));
  const calves = n - producing - dry - heifers - bulls;

  const seed = seedOf(preset);
  const r = createSeededRandom(seed);
  const pick = <T>(list: readonly T[], offset: number) => pickWithOffset(r, list, offset);
  const female = makeNameSequence(preset.namePool, seed);
  const male = makeNameSequence(preset.bullNamePool, seed + 1);
  const herd: DemoAnimal[] = [];
  const add = (a: Omit<DemoAnimal, 'code' | 'animal_type'>) =>
    herd.push({ code: code(preset, herd.length + 1), animal_type: preset.species, ...a });

  const cow = (c: number, breedOffset: number, baseAge: number, lote: string) => {
    const current =
      preset.weightAdult.min + Math.floor(r() * (preset.weightAdult.max - preset.weightAdult.min));
    const entry =
      preset.weightAdultEntry.min +
      Math.floor(r() * (preset.weightAdultEntry.max - preset.weightAdultEntry.min));
    const name = female();
    const breed = pick(preset.breeds, c + breedOffset);
    const ageMonths = baseAge + Math.floor(r() * 60);
    add({
      display_name: name,
      sex: 'hembra',
      breed,
      current_lote: lote,
      ageMonths,
      entry_weight: entry,
      current_weight: current,
      origin: 'compra',
    });
  };
  for (let c = 0; c < producing; c++) cow(c, 0, 36, preset.loteProducing);
  for (let c = 0; c < dry; c++) cow(c, 1, 48, preset.loteDry);
  for (let c = 0; c < heifers; c++) {
    const name = female();
    const breed = pick(preset.breeds, c + 2);
    const ageMonths = 14 + Math.floor(r() * 12);
    const entry = preset.weightHeifer.entry + Math.floor(r() * 30) - 15;
    const current = preset.weightHeifer.current + Math.floor(r() * 40) - 20;
    add({
      display_name: name,
      sex: 'hembra',
      breed,
      current_lote: preset.loteHeifers,
      ageMonths,
      entry_weight: entry,
      current_weight: current,
      origin: 'nacimiento',
    });
  }
  for (let c = 0; c < bulls; c++) {
    const name = male();
    const breed = pick(preset.bullBreeds, c);
    const ageMonths = 60 + Math.floor(r() * 36);
    const entry = preset.weightBull.entry + Math.floor(r() * 60) - 30;
    const current = preset.weightBull.current + Math.floor(r() * 80) - 40;
    add({
      display_name: name,
      sex: 'macho',
      breed,
      current_lote: preset.loteBulls,
      ageMonths,
      entry_weight: entry,
      current_weight: current,
      origin: 'compra',
    });
  }
  for (let c = 0; c < calves; c++) {
    const isMale = r() > 0.5;
    const name = isMale ? male() : female();
    const breed = pick(preset.breeds, c + 3);
    const ageMonths = 1 + Math.floor(r() * 9);
    const entry = preset.weightCalf.entry + Math.floor(r() * 8) - 4;
    const current = preset.weightCalf.current + Math.floor(r() * 50) - 10;
    add({
      display_name: name,
      sex: isMale ? 'macho' : 'hembra',
      breed,
      current_lote: preset.loteCalves,
      ageMonths,
      entry_weight: entry,
      current_weight: current,
      origin: 'nacimiento',
    });
  }
  return herd;
}

const isBuffalo = (preset: DemoSpeciesPreset) => preset.species === 'bufalo';

export function buildDemoSales(preset: DemoSpeciesPreset, producingHead: number, days = 30): DemoSale[] {
  const perHead = isBuffalo(preset) ? 6.5 : 11.5;
  const basePrice = isBuffalo(preset) ? 1.18 : 0.36;
  const sales: DemoSale[] = [];
  for (let d = days; d >= 1; d--) {
    const factor = 0.85 + (Math.sin(0.4 * d) + 1) * 0.075;
    const precio_usd = d % 7 === 0 ? basePrice + 0.03 : basePrice;
    sales.push({
      daysAgo: d,
      litros: Math.round(producingHead * perHead * factor),
      tipo: isBuffalo(preset) ? 'Bufala' : 'Vaca',
      precio_usd,
      precio_cop: Math.round(precio_usd * 4280),
      tasa_bcv: 59.5,
      tasa_p2p: 72,
      tasa_cop: 4280,
    });
  }
  return sales;
}

export function buildDemoTreatments(preset: DemoSpeciesPreset, head: number): DemoTreatment[] {
  const [vaccine, every] = isBuffalo(preset) ? ['Brucelosis Cepa 19', 365] : ['Aftosa', 180];
  const row = (
    daysAgo: number,
    cantidad: number,
    lote: string,
    tipo: string,
    medicamento: string,
    dias_reaplicacion: number,
    validacion: boolean,
  ): DemoTreatment => ({ daysAgo, cantidad, lote, tipo, medicamento, dias_reaplicacion, validacion });
  return [
    row(75, Math.round(0.7 * head), preset.loteProducing, 'Vacuna', vaccine, every, true),
    row(60, Math.round(0.5 * head), preset.loteDry, 'Vacuna', vaccine, every, true),
    row(45, head, preset.loteProducing, 'Desparasitante', 'Ivermectina 3.15%', 90, true),
    row(30, Math.round(0.3 * head), preset.loteCalves, 'Vitaminas', 'AD3E', 60, true),
    row(20, head, preset.loteProducing, 'Minerales', 'Sal Mineralizada 8%', 60, true),
    row(12, Math.round(0.4 * head), preset.loteHeifers, 'Hemoparasitos', 'Imizol', 120, true),
    row(8, Math.round(0.2 * head), preset.loteBulls, 'Vitaminas', 'Catosal B12', 45, false),
    row(3, Math.round(0.1 * head), preset.loteProducing, 'Minerales', 'Sal Mineralizada 8%', 60, false),
  ];
}

export function buildDemoMovements(
  preset: DemoSpeciesPreset,
  animals: readonly DemoAnimal[],
): DemoMovement[] {
  const counts = new Map<string, { females: number; males: number }>();
  for (const a of animals) {
    const c = counts.get(a.current_lote) ?? { females: 0, males: 0 };
    if (a.sex === 'macho') c.males++;
    else c.females++;
    counts.set(a.current_lote, c);
  }
  const movements: DemoMovement[] = [];
  let daysAgo = 180;
  for (const [lote, c] of counts) {
    for (const [quantity, sex, word] of [
      [c.females, 'Hembra', 'hembras'],
      [c.males, 'Macho', 'machos'],
    ] as const) {
      if (quantity === 0) continue;
      movements.push({
        daysAgo,
        quantity,
        lote,
        observation: `[DEMO] Lote inicial ${lote} (${word})`,
        animal_type: animalTypeLabel(preset.species, sex === 'Macho' ? 'macho' : 'hembra'),
        sex,
      });
      daysAgo -= 2;
    }
  }
  return movements;
}

export function buildDemoLactations(
  preset: DemoSpeciesPreset,
  animals: readonly DemoAnimal[],
): DemoLactation[] {
  const cows = animals.filter((a) => a.current_lote === preset.loteProducing);
  const buffalo = isBuffalo(preset);
  return cows.map((cow, i) => {
    const h = 30 + Math.round((i * 240) / Math.max(cows.length - 1, 1));
    let am: number;
    let pm: number;
    if (h < 60) {
      am = buffalo ? 3.5 + (h / 60) * 1.5 : 9 + (h / 60) * 4;
      pm = 0.75 * am;
    } else if (h < 150) {
      const u = Math.random();
      am = buffalo ? 5 + u * 0.5 : 13 + u * 1.5;
      pm = 0.78 * am;
    } else {
      const q = Math.max(0, 1 - (h - 150) / 200);
      am = buffalo ? 5 * q + 1.5 : 13 * q + 4;
      pm = 0.74 * am;
    }
    return {
      code: cow.code,
      species: preset.species,
      calvingDaysAgo: h,
      baseAm: oneDecimal(am),
      basePm: oneDecimal(pm),
    };
  });
}

export function buildDemoBirths(preset: DemoSpeciesPreset, animals: readonly DemoAnimal[]): DemoBirth[] {
  const cows = animals.filter((a) => a.current_lote === preset.loteProducing);
  const calves = animals.filter((a) => a.current_lote === preset.loteCalves);
  const bulls = animals.filter((a) => a.current_lote === preset.loteBulls);
  if (cows.length === 0 || calves.length === 0 || bulls.length === 0) return [];
  const k = Math.min(8, calves.length, cows.length);
  const births: DemoBirth[] = [];
  for (let d = 0; d < k; d++) {
    const calf = calves[d]!;
    const mother = cows[d % cows.length]!;
    const father = bulls[d % bulls.length]!;
    births.push({
      daysAgo: 30 + 20 * d,
      sex: calf.sex === 'macho' ? 'Macho' : 'Hembra',
      childCode: calf.code,
      motherCode: mother.code,
      fatherCode: father.code,
      animalType: isBuffalo(preset) ? 'Bufalo' : 'Vacuno',
      weight: preset.weightCalf.entry + Math.floor(Math.random() * 6) - 3,
      observation: `[DEMO] Parto normal — ${mother.display_name} × ${father.display_name}`,
    });
  }
  return births;
}

const producingOf = (preset: DemoSpeciesPreset, herd: readonly DemoAnimal[]) =>
  herd.filter((a) => a.current_lote === preset.loteProducing).length;

/**
 * The herd's entries in the ledger. A calf born on the farm enters it through its birth, which
 * records it like every other birth, so its lot's entry does not count it again.
 */
const entriesOf = (preset: DemoSpeciesPreset, herd: readonly DemoAnimal[], births: readonly DemoBirth[]) => {
  const born = new Set(births.map((b) => b.childCode));
  return buildDemoMovements(
    preset,
    herd.filter((a) => !born.has(a.code)),
  );
};

function singleSpecies(preset: DemoSpeciesPreset): DemoDataset {
  const animals = buildDemoHerd(preset, 100);
  const births = buildDemoBirths(preset, animals);
  return {
    animals,
    sales: buildDemoSales(preset, producingOf(preset, animals), 30),
    treatments: buildDemoTreatments(preset, 100),
    movements: entriesOf(preset, animals, births),
    lactations: buildDemoLactations(preset, animals),
    births,
  };
}

export function buildDemoDataset(kind: DemoKind = 'bufalo'): DemoDataset {
  if (kind === 'bufalo') return singleSpecies(DEMO_BUFFALO_PRESET);
  if (kind === 'vacuno') return singleSpecies(DEMO_CATTLE_PRESET);
  const buf = DEMO_BUFFALO_PRESET;
  const vac = DEMO_CATTLE_PRESET;
  const bufHerd = buildDemoHerd(buf, 50);
  const vacHerd = buildDemoHerd(vac, 50);
  const bufBirths = buildDemoBirths(buf, bufHerd).slice(0, 4);
  const vacBirths = buildDemoBirths(vac, vacHerd).slice(0, 4);
  return {
    animals: [...bufHerd, ...vacHerd],
    sales: [
      ...buildDemoSales(buf, producingOf(buf, bufHerd), 15),
      ...buildDemoSales(vac, producingOf(vac, vacHerd), 15),
    ],
    treatments: [...buildDemoTreatments(buf, 50).slice(0, 4), ...buildDemoTreatments(vac, 50).slice(0, 4)],
    movements: [...entriesOf(buf, bufHerd, bufBirths), ...entriesOf(vac, vacHerd, vacBirths)],
    lactations: [...buildDemoLactations(buf, bufHerd), ...buildDemoLactations(vac, vacHerd)],
    births: [...bufBirths, ...vacBirths],
  };
}
