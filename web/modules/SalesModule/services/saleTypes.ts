/**
 * One milk sale as the screens hold it: dates as dd/mm/yyyy, rates the database holds as null
 * left out. Its keys are exactly the host's sale record's, so the list goes to the host unchanged.
 */
export interface Sale {
  id?: string;
  fecha_inicio: string;
  fecha_cierre: string;
  litros: number;
  tipo: string;
  precio_cop: number;
  precio_usd: number;
  tasa_bcv?: number;
  tasa_p2p?: number;
  tasa_cop?: number;
}

/** A row of `sales` as the page reads it. */
export interface SaleRow {
  id: string;
  fecha_inicio: string | null;
  fecha_cierre: string | null;
  litros: number;
  tipo: string;
  precio_cop: number;
  precio_usd: number;
  tasa_bcv: number | null;
  tasa_p2p: number | null;
  tasa_cop: number | null;
}

/** The rates the sales screen works with; 0 is a rate that was not obtained. */
export interface CurrentRates {
  bcv: number;
  p2p: number;
  cop: number;
  euro_bcv: number;
}

export const NO_RATES: CurrentRates = { bcv: 0, p2p: 0, cop: 0, euro_bcv: 0 };
