/** The dataset kinds the demo can load. */
export type DemoKind = 'bufalo' | 'vacuno' | 'mixto';

export type DemoSpecies = 'bufalo' | 'vacuno';

/** One species' recipe for the generated herd; weights in kilograms. */
export interface DemoSpeciesPreset {
  species: DemoSpecies;
  prefix: string;
  producingCount: number;
  dryCount: number;
  heiferCount: number;
  bullCount: number;
  calfCount: number;
  breeds: readonly string[];
  bullBreeds: readonly string[];
  loteProducing: string;
  loteDry: string;
  loteHeifers: string;
  loteBulls: string;
  loteCalves: string;
  weightAdult: { min: number; max: number };
  weightAdultEntry: { min: number; max: number };
  weightHeifer: { entry: number; current: number };
  weightBull: { entry: number; current: number };
  weightCalf: { entry: number; current: number };
  // Order matters: the pools are shuffled by a seeded generator.
  namePool: readonly string[];
  bullNamePool: readonly string[];
}

export const DEMO_BUFFALO_PRESET: DemoSpeciesPreset = {
  species: 'bufalo',
  prefix: 'BUF',
  producingCount: 35,
  dryCount: 20,
  heiferCount: 15,
  bullCount: 5,
  calfCount: 25,
  breeds: ['Murrah', 'Mediterránea', 'Bufalypso', 'Murrah', 'Mediterránea'],
  bullBreeds: ['Murrah', 'Mediterránea'],
  loteProducing: 'Búfalas en Producción',
  loteDry: 'Búfalas Secas',
  loteHeifers: 'Búfalas de Reemplazo',
  loteBulls: 'Toros Reproductores',
  loteCalves: 'Becerros Búfalo',
  weightAdult: { min: 560, max: 680 },
  weightAdultEntry: { min: 450, max: 510 },
  weightHeifer: { entry: 270, current: 380 },
  weightBull: { entry: 710, current: 905 },
  weightCalf: { entry: 38, current: 110 },
  namePool: [
    'Estrella',
    'Luna',
    'Perla',
    'Reina',
    'Princesa',
    'Negrita',
    'Mariposa',
    'Lucero',
    'Gaviota',
    'Bonita',
    'Linda',
    'Diamante',
    'Coral',
    'Brisa',
    'Aurora',
    'Nieve',
    'Pluma',
    'Gema',
    'Rosa',
    'Violeta',
    'Estrellita',
    'Malva',
    'Iris',
    'Selva',
    'Cometa',
    'Rayito',
    'Sirena',
    'Ámbar',
    'Ónix',
    'Azabache',
    'Joya',
    'Esmeralda',
  ],
  bullNamePool: ['Sultán', 'Emperador', 'Rey', 'Tornado', 'Coloso', 'Goliat', 'Atlas', 'Titán'],
};

export const DEMO_CATTLE_PRESET: DemoSpeciesPreset = {
  species: 'vacuno',
  prefix: 'VAC',
  producingCount: 35,
  dryCount: 20,
  heiferCount: 15,
  bullCount: 5,
  calfCount: 25,
  breeds: ['Holstein', 'Jersey', 'Pardo Suizo', 'Holstein', 'Brahman'],
  bullBreeds: ['Holstein', 'Brahman', 'Pardo Suizo'],
  loteProducing: 'Vacas en Producción',
  loteDry: 'Vacas Secas',
  loteHeifers: 'Novillas',
  loteBulls: 'Toros Reproductores',
  loteCalves: 'Becerros',
  weightAdult: { min: 540, max: 660 },
  weightAdultEntry: { min: 460, max: 540 },
  weightHeifer: { entry: 250, current: 360 },
  weightBull: { entry: 720, current: 920 },
  weightCalf: { entry: 35, current: 100 },
  namePool: [
    'Lucerito',
    'Conejita',
    'Manchita',
    'Pinta',
    'Caracola',
    'Florida',
    'Margarita',
    'Catalina',
    'Estrellita',
    'Princesita',
    'Brillante',
    'Tornadito',
    'Cristalita',
    'Chispita',
    'Canela',
    'Dulcinea',
    'Bonita',
    'Amapola',
    'Petunia',
    'Begonia',
    'Jazmín',
    'Dahlia',
    'Lirio',
    'Camelia',
    'Magnolia',
    'Orquídea',
    'Azalea',
    'Hortensia',
    'Acacia',
    'Verbena',
    'Lavanda',
  ],
  bullNamePool: ['Capitán', 'Trueno', 'Comandante', 'Centurión', 'Espartaco', 'Hércules', 'Júpiter', 'Marte'],
};

/** The herd's seed follows from the species, so every user gets the same animals. */
export const seedOf = (preset: DemoSpeciesPreset): number => (preset.species === 'bufalo' ? 1337 : 7331);
