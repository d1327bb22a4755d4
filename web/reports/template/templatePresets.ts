export type TemplateLayout = 'minimal' | 'journal' | 'control' | 'lot' | 'balance';

export interface ReportTemplateConfig {
  layout: TemplateLayout;
  metaColumns: number;
  statColumnsPortrait: number;
  statColumnsLandscape: number;
  pagePaddingPortrait: string;
  pagePaddingLandscape: string;
  titleSize: number;
  subtitleSize: number;
  headerBorder: string;
  tableBorderColor: string;
  tableHeaderBackground: string;
  tableHeaderColor: string;
  footerColor: string;
}

const DEFAULT_CONFIG: ReportTemplateConfig = {
  layout: 'minimal',
  metaColumns: 4,
  statColumnsPortrait: 2,
  statColumnsLandscape: 4,
  pagePaddingPortrait: '18px',
  pagePaddingLandscape: '20px',
  titleSize: 14,
  subtitleSize: 8,
  headerBorder: '1.5px solid #111827',
  tableBorderColor: '#E5E7EB',
  tableHeaderBackground: '#111827',
  tableHeaderColor: '#FFFFFF',
  footerColor: '#9CA3AF',
};

const preset = (changes: Partial<ReportTemplateConfig>): ReportTemplateConfig => ({
  ...DEFAULT_CONFIG,
  ...changes,
});
const stats = (portrait: number, landscape: number) => ({
  statColumnsPortrait: portrait,
  statColumnsLandscape: landscape,
});

export const REPORT_TEMPLATE_PRESETS: Record<string, ReportTemplateConfig> = {
  default: preset({}),
  'inventory-minimal': preset(stats(3, 5)),
  'activities-journal': preset({ layout: 'journal', titleSize: 16 }),
  'sales-ledger': preset({ layout: 'journal', ...stats(2, 5), titleSize: 15 }),
  'milk-control': preset({
    layout: 'control',
    pagePaddingPortrait: '14px',
    pagePaddingLandscape: '16px',
    tableBorderColor: '#D1D5DB',
  }),
  reproduction: preset({ layout: 'journal', ...stats(2, 5), titleSize: 15 }),
  weaning: preset({ layout: 'journal', titleSize: 15 }),
  supplies: preset({}),
  'lot-inventory': preset({ layout: 'lot', ...stats(2, 5) }),
  'health-register': preset({ layout: 'journal', ...stats(2, 5), titleSize: 15 }),
  'financial-balance': preset({
    layout: 'balance',
    metaColumns: 3,
    pagePaddingPortrait: '20px',
    pagePaddingLandscape: '22px',
    tableBorderColor: '#D1D5DB',
    tableHeaderBackground: '#F3F4F6',
    tableHeaderColor: '#111827',
  }),
  'payroll-ledger': preset({ layout: 'journal', titleSize: 15 }),
};

export function getReportTemplateConfig(name: string | undefined): ReportTemplateConfig {
  return (
    (name && Object.hasOwn(REPORT_TEMPLATE_PRESETS, name) && REPORT_TEMPLATE_PRESETS[name]) || DEFAULT_CONFIG
  );
}

export const PAGE_WIDTH = { portrait: 816, landscape: 1056 } as const;
export const PAGE_MIN_HEIGHT = { portrait: 1056, landscape: 816 } as const;
