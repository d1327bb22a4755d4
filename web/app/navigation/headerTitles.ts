export const HEADER_TITLES: Record<string, string> = {
  sales: 'Gestion Financiera',
  health: 'Sanidad Animal',
  inventory: 'Inventario',
  genealogy: 'Genealogia',
  reproduction: 'Reproduccion',
  weaning: 'Destetes',
  supplies: 'Bodega',
  ceba: 'Modulo de Ceba',
  personnel: 'Personal',
  potreros: 'Potreros',
  activities: 'Actividades',
  documents: 'Documentos',
  situation: 'Situation Room',
};

export const HEADER_SUBTITLES: Record<string, string> = {
  sales: 'Monitoreo de ingresos y produccion lechera',
  health: 'Calendario de vacunacion y tratamientos',
  inventory: 'Control de rebano y movimientos',
  genealogy: 'Arbol genealogico, ascendencia y descendencia',
  reproduction: 'Control posparto, dias abiertos y prenez',
  weaning: 'Seguimiento, filtros y reportes de destete',
  supplies: 'Gestion visual de medicinas, alimentos y herramientas',
  ceba: 'Trazabilidad de animales de engorde',
  personnel: 'Control de asistencia y nomina',
  potreros: 'Mapa interactivo y rotacion de lotes',
  activities: 'Calendario de tareas',
  documents: 'Gestion documental y vencimientos',
  situation: 'Panel de control e inteligencia',
};

export const headerTitle = (view: string) => HEADER_TITLES[view] ?? 'Corralix';
export const headerSubtitle = (view: string) => HEADER_SUBTITLES[view] ?? '';
